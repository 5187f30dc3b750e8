// Temporary start page logic: asks the host for its facts, loads the library and writes it back,
// so that the host's command channel is exercised end to end in a real window.
import { callHost } from './channel';
import './start.css';

interface BootFacts {
  version: string;
  platform: string;
  os: string;
  arch: string;
  device_id: string;
  device_name: string;
  data_dir: string;
  library_path: string;
}

const EMPTY_LIBRARY = '{"format":"ielts.library","version":1,"practice":[],"rooms":[]}';

function show(id: string, text: string): void {
  const el = document.getElementById(id);
  if (el) el.textContent = text;
}

async function start(): Promise<void> {
  const root = document.getElementById('root');
  if (root) {
    root.innerHTML =
      '<main class="start"><h1>Kestrelon IELTS</h1><dl>' +
      '<dt>version</dt><dd id="f-version"></dd><dt>device</dt><dd id="f-device"></dd>' +
      '<dt>library</dt><dd id="f-library"></dd></dl><p id="f-status"></p></main>';
  }
  const status: Record<string, unknown> = {};
  try {
    const facts = await callHost<BootFacts>('boot');
    status.boot = facts;
    show('f-version', facts.version);
    show('f-device', `${facts.device_name} · ${facts.device_id}`);
    show('f-library', facts.library_path);
    const stored = await callHost<string | null>('library_load');
    await callHost<null>('library_save', { contents: stored ?? EMPTY_LIBRARY });
    status.saved = true;
    show('f-status', 'ready');
  } catch (error) {
    status.error = String(error);
    show('f-status', String(error));
  }
  (window as unknown as { __kestrelonStart: unknown }).__kestrelonStart = status;
  document.documentElement.classList.remove('splashing');
  document.getElementById('splash')?.remove();
}

void start();
