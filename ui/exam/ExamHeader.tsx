// The dark header: who is sitting, which section, the clock, and the header's buttons.
import { Icon } from '../widgets/Icon';
import type { IconName } from '../widgets/icons';
import type { SectionKey } from '../../domain/package/types';
import type { ReactNode } from 'react';
import { useMessages } from '../i18n/useMessages';
import { BrandSymbol } from '../widgets/Brand';
import { hostPresent } from '../bridge/channel';
import type { ExamSession } from './examState';
import { WindowButtons } from '../widgets/WindowButtons';
import { DisplayButton } from './DisplayPanel';
import { canLeave, headerLines, sectionPosition } from './header';
import { leaveSection } from './session';
import './header.css';

const SECTION_ICONS: Readonly<Record<SectionKey, IconName>> = {
  listening: 'headphones',
  reading: 'bookOpen',
  writing: 'writing',
};

export interface ExamHeaderProps {
  readonly session: ExamSession;
  readonly clock: ReactNode;
  readonly saveIndicator: ReactNode;
}

export function ExamHeader({ session, clock, saveIndicator }: ExamHeaderProps) {
  const { m, fmt } = useMessages();
  const position = sectionPosition(session);
  const lines = headerLines(session, m.exam.candidate);
  return (
    <header className="exam-header" {...(session.proctored ? {} : { 'data-drag-region': '' })}>
      <div className="exam-head-who">
        <BrandSymbol size={26} />
        <div className="exam-head-lines">
          <div className="exam-head-small">{lines.small}</div>
          <div className="exam-head-large">{lines.large}</div>
        </div>
      </div>
      <div className="exam-head-centre">
        <div className="exam-section-chip">
          <Icon name={SECTION_ICONS[session.section]} size={16} />
          <span>{m.sections[session.section].name}</span>
          {position ? <span className="exam-section-of">{fmt(m.common.of, position)}</span> : null}
        </div>
        {clock}
      </div>
      <div className="exam-head-actions">
        {saveIndicator}
        <DisplayButton listening={session.section === 'listening'} />
        {canLeave(session) ? (
          <button
            type="button"
            className="exam-head-button"
            title={m.exam.leave}
            onClick={leaveSection}
          >
            <Icon name="leave" />
            <span className="exam-head-text">{m.exam.leave}</span>
          </button>
        ) : null}
        {!session.proctored && hostPresent() ? <WindowButtons /> : null}
      </div>
    </header>
  );
}
