// Stands in until the results work provides this screen.
import { useMessages } from '../../i18n/useMessages';
import { PageHeader } from '../../shell/PageHeader';

export default function Results() {
  const { m } = useMessages();
  return <PageHeader eyebrow={m.results.eyebrow} title={m.results.yourResults} />;
}
