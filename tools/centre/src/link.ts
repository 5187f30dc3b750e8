// The connection link a candidate pastes into the application's settings.
export function connectionLink(
  base: string,
  token: string,
  centre?: string,
  candidate?: string,
): string {
  let link = `kestrelon-ielts://connect?base=${encodeURIComponent(base)}&code=${encodeURIComponent(token)}`;
  if (centre) link += `&centre=${encodeURIComponent(centre)}`;
  if (candidate) link += `&candidate=${encodeURIComponent(candidate)}`;
  return link;
}
