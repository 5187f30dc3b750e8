// The settings screen: the centre connection, then the preferences of the app and the exam screen
// (each applied and kept the moment it changes), the sound check, and where the results live.
import { useId } from 'react';
import { bridge } from '../bridge/bridge';
import { hostPresent } from '../bridge/channel';
import { preferencesStore, updatePreferences } from '../i18n/apply';
import { setLanguage } from '../i18n/messages';
import {
  CONTRASTS,
  FEEDBACK_LANGUAGES,
  LANGUAGES,
  TEXT_SIZES,
  type FeedbackLanguageSetting,
  type ThemeSetting,
} from '../i18n/preferences';
import { useMessages } from '../i18n/useMessages';
import { bootFactsStore } from '../bridge/bootFacts';
import { useStore } from '../state/useStore';
import { Icon } from '../widgets/Icon';
import type { IconName } from '../widgets/icons';
import { PageHeader } from '../widgets/PageHeader';
import { CentreCard } from './settings/CentreCard';
import { Segmented } from './settings/Segmented';
import { Setting, SettingsCard } from './settings/SettingsCard';
import { libraryPathText, versionLine } from './settings/settings';
import { SoundSample } from './settings/SoundSample';
import './settings/settings.css';

const SYSTEM_ICON: IconName = 'monitor';
const EXAM_SCREEN_ICON: IconName = 'type';
const FOLDER_ICON: IconName = 'folder';

function AppearanceCard() {
  const { m, lang } = useMessages();
  const prefs = useStore(preferencesStore);
  const motionId = useId();
  return (
    <SettingsCard title={m.settings.appearance} icon="sun">
      <Setting name={m.settings.language} hint={m.settings.languageHint}>
        <Segmented
          label={m.settings.language}
          value={lang}
          onChange={(code) => void setLanguage(code).catch(() => undefined)}
          options={LANGUAGES.map((code) => ({ value: code, label: m.lang[code], lang: code }))}
        />
      </Setting>
      <Setting name={m.settings.theme}>
        <Segmented<ThemeSetting>
          label={m.settings.theme}
          value={prefs.theme}
          onChange={(theme) => updatePreferences({ theme })}
          options={[
            { value: 'system', label: m.settings.themeSystem, icon: SYSTEM_ICON },
            { value: 'light', label: m.settings.themeLight, icon: 'sun' },
            { value: 'dark', label: m.settings.themeDark, icon: 'moon' },
          ]}
        />
      </Setting>
      <Setting name={m.settings.motion} hint={m.settings.motionHint} id={motionId}>
        <button
          type="button"
          role="switch"
          className="switch"
          aria-checked={prefs.reducedMotion}
          aria-labelledby={motionId}
          onClick={() => updatePreferences({ reducedMotion: !prefs.reducedMotion })}
        >
          <span className="switch-knob" />
        </button>
      </Setting>
    </SettingsCard>
  );
}

function ExamScreenCard() {
  const { m } = useMessages();
  const prefs = useStore(preferencesStore);
  const feedbackId = useId();
  return (
    <SettingsCard title={m.settings.exam} icon={EXAM_SCREEN_ICON}>
      <Setting name={m.settings.textSize} hint={m.settings.textSizeHint}>
        <Segmented
          label={m.settings.textSize}
          value={prefs.textSize}
          onChange={(textSize) => updatePreferences({ textSize })}
          options={TEXT_SIZES.map((size) => ({ value: size, label: m.exam.sizes[size] }))}
        />
      </Setting>
      <Setting name={m.settings.contrast} hint={m.settings.contrastHint}>
        <div className="swatches" role="group" aria-label={m.settings.contrast}>
          {CONTRASTS.map((scheme) => (
            <button
              key={scheme}
              type="button"
              className="swatch"
              data-scheme={scheme}
              aria-pressed={prefs.contrast === scheme}
              onClick={() => updatePreferences({ contrast: scheme })}
            >
              <span className="swatch-sample" aria-hidden="true">
                Aa
              </span>
              <span className="swatch-label">{m.exam.contrasts[scheme]}</span>
            </button>
          ))}
        </div>
      </Setting>
      <Setting name={m.settings.feedback} hint={m.settings.feedbackHint} id={feedbackId}>
        <select
          className="settings-select"
          aria-labelledby={feedbackId}
          value={prefs.feedbackLanguage}
          onChange={(event) =>
            updatePreferences({
              feedbackLanguage: event.target.value as FeedbackLanguageSetting,
            })
          }
        >
          {FEEDBACK_LANGUAGES.map((code) => (
            <option key={code} value={code}>
              {code === 'auto' ? m.settings.feedbackAuto : m.lang[code]}
            </option>
          ))}
        </select>
      </Setting>
      <Setting name={m.settings.sound} hint={m.settings.soundHint}>
        <SoundSample />
      </Setting>
    </SettingsCard>
  );
}

function DataCard() {
  const { m, fmt } = useMessages();
  const facts = useStore(bootFactsStore);
  return (
    <SettingsCard title={m.settings.data} icon={FOLDER_ICON}>
      <Setting
        name={m.settings.dataHint}
        hint={<code className="settings-path">{libraryPathText(facts)}</code>}
      >
        {hostPresent() ? (
          <button
            type="button"
            className="button"
            onClick={() => void bridge.openDataDir().catch(() => undefined)}
          >
            <Icon name={FOLDER_ICON} />
            {m.settings.openFolder}
          </button>
        ) : null}
      </Setting>
      <Setting
        name={m.settings.version}
        hint={<span className="settings-version">{versionLine(facts, m, fmt)}</span>}
      />
    </SettingsCard>
  );
}

export default function Settings() {
  const { m } = useMessages();
  return (
    <div className="settings">
      <PageHeader eyebrow={m.settings.eyebrow} title={m.settings.title} subtitle={m.settings.sub} />
      <CentreCard />
      <AppearanceCard />
      <ExamScreenCard />
      <DataCard />
    </div>
  );
}
