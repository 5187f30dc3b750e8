/** Stands in for a screen while its module loads. */
export function Spinner() {
  return (
    <div className="screen-loading">
      <span className="spinner" />
    </div>
  );
}
