// Stands in until the rooms work provides this screen.
import { useMessages } from '../../i18n/useMessages';
import { PageHeader } from '../../widgets/PageHeader';

export default function Room() {
  const { m } = useMessages();
  return <PageHeader eyebrow={m.room.eyebrow} title={m.room.title} subtitle={m.room.body} />;
}
