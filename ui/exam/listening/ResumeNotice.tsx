// The one notice of a strict Listening section opened again: the recording went on while the app
// was closed, and where it is now. It stays until the candidate puts it away or the section closes.
import { Icon } from '../../widgets/Icon';
import { useMessages } from '../../i18n/useMessages';
import { useStore } from '../../state/useStore';
import { mediaTime } from './playback';
import {
  dismissResumeNotice,
  resumeNoticeStore,
  sectionKey,
  type ResumeNotice,
} from './resumeNoticeRule';

export function ResumeNoticeView({
  session,
}: {
  session: { kind: string; id: string; section: string };
}) {
  const { m, fmt } = useMessages();
  const shown = useStore(resumeNoticeStore);
  if (!shown || shown.key !== sectionKey(session)) return null;
  const text = noticeText(shown.notice, m.exam.audio, fmt);
  return (
    <div className="resume-notice" role="status">
      <Icon name="info" size={18} />
      <p>{text}</p>
      <button type="button" className="resume-notice-ok" onClick={dismissResumeNotice}>
        {m.exam.audio.resumedOk}
      </button>
    </div>
  );
}

type Texts = {
  readonly resumedAt: string;
  readonly resumedStart: string;
  readonly resumedFinished: string;
};

function noticeText(
  notice: ResumeNotice,
  texts: Texts,
  fmt: (text: string, values?: Readonly<Record<string, string | number>>) => string,
): string {
  if (notice.kind === 'finished') return texts.resumedFinished;
  if (notice.kind === 'start') return fmt(texts.resumedStart, { n: notice.part + 1 });
  return fmt(texts.resumedAt, { n: notice.part + 1, time: mediaTime(notice.offset) });
}
