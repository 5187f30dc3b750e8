// Stands in until the history work provides this screen.
import { useMessages } from '../../i18n/useMessages';
import { PageHeader } from '../../widgets/PageHeader';

export default function History() {
  const { m } = useMessages();
  return (
    <PageHeader eyebrow={m.history.eyebrow} title={m.history.title} subtitle={m.history.sub} />
  );
}
