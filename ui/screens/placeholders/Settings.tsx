// Stands in until the settings work provides this screen.
import { useMessages } from '../../i18n/useMessages';
import { PageHeader } from '../../widgets/PageHeader';

export default function Settings() {
  const { m } = useMessages();
  return (
    <PageHeader eyebrow={m.settings.eyebrow} title={m.settings.title} subtitle={m.settings.sub} />
  );
}
