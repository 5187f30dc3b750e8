// Stands in until the practice work provides this screen.
import { useMessages } from '../../i18n/useMessages';
import { PageHeader } from '../../shell/PageHeader';

export default function Practice() {
  const { m } = useMessages();
  return (
    <PageHeader eyebrow={m.practice.eyebrow} title={m.practice.title} subtitle={m.practice.sub} />
  );
}
