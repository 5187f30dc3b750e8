// One recording controller per open Listening section: plays the parts one after another, repairs
// a missing or failing recording once per part, keeps the flexible resume point, and on opening
// continues where the policy says. The bar reads its playback state; nothing here draws.
import type { ListeningSection } from '../../../domain/package/types';
import type { ExamSession } from '../examState';
import { createStore, type ObservableStore } from '../../state/store';
import type { DurationProbe, MediaPlayer } from './mediaPlayer';
import {
  DURATION_PROBE_TIMEOUT_MS,
  INITIAL_PLAYBACK,
  RESUME_SAVE_INTERVAL_MS,
  audioResumeKey,
  flexibleResume,
  isFlexible,
  seekPosition,
  strictResume,
  type AudioResumePoint,
  type PlaybackState,
  type StrictResume,
} from './playback';

export interface ResumeStore {
  read(key: string): AudioResumePoint | null;
  write(key: string, point: AudioResumePoint): void;
  remove(key: string): void;
}

export interface ControllerDeps {
  readonly session: Pick<
    ExamSession,
    'kind' | 'id' | 'content' | 'media' | 'arriving' | 'policy' | 'repair'
  >;
  readonly player: MediaPlayer;
  readonly probe: DurationProbe;
  readonly store: ResumeStore;
  readonly now: () => number;
  readonly audioStartedAt: () => number | undefined;
  readonly markAudioStarted: (time: number) => void;
  /** Opens a part's questions, so that the questions shown follow the recording. */
  readonly openBlock: (index: number) => void;
  readonly volume: { get(): number; subscribe(listener: () => void): () => void };
  /** Where the playback state is published; a store of its own when not given. */
  readonly state?: ObservableStore<PlaybackState>;
  /**
   * Told where a strict reopening placed the recording by the time that passed, with the parts'
   * lengths it used, before anything plays.
   */
  readonly resumed?: (resume: StrictResume, durations: readonly (number | null)[]) => void;
}

function isRefusal(error: unknown): boolean {
  return (
    typeof error === 'object' &&
    error !== null &&
    (error as { name?: unknown }).name === 'NotAllowedError'
  );
}

export class RecordingController {
  readonly state: ObservableStore<PlaybackState>;

  private readonly deps: ControllerDeps;
  private readonly names: string[];
  private readonly addresses: (string | null)[];
  // Recordings still loading, by part; dropped once arrived.
  private readonly arrivals: (Promise<string> | null)[];
  private readonly durations: (number | null)[];
  private readonly repaired = new Set<number>();
  private readonly key: string;
  private current = 0;
  private lastSave = Number.NEGATIVE_INFINITY;
  private active = true;
  private loaded: string | null = null;
  // Bumped whenever a part is (re)started or repaired, so that a late answer from the player or
  // from `repair` about an earlier attempt changes nothing.
  private attempt = 0;
  private unlisten: (() => void) | null = null;
  private unfollow: (() => void) | null = null;

  constructor(deps: ControllerDeps) {
    this.deps = deps;
    this.state = deps.state ?? createStore(INITIAL_PLAYBACK);
    this.state.set(INITIAL_PLAYBACK);
    const parts = (deps.session.content as Partial<ListeningSection> | null)?.parts ?? [];
    this.names = parts.map((part) => (typeof part?.audio === 'string' ? part.audio : ''));
    const media = deps.session.media ?? {};
    this.addresses = this.names.map((name) =>
      name !== '' && Object.hasOwn(media, name) && media[name] ? (media[name] ?? null) : null,
    );
    const arriving = deps.session.arriving ?? {};
    this.arrivals = this.names.map((name, part) =>
      this.addresses[part] === null && name !== '' && Object.hasOwn(arriving, name)
        ? (arriving[name] ?? null)
        : null,
    );
    this.durations = this.names.map(() => null);
    this.key = audioResumeKey(deps.session.kind, deps.session.id);
  }

  private get flexible(): boolean {
    return isFlexible(this.deps.session.policy);
  }

  private setState(change: Partial<PlaybackState>): void {
    if (!this.active) return;
    this.state.set((state) => ({ ...state, ...change }));
  }

  /** Opens the section: repairs what is missing, then starts or resumes as the policy says. */
  async start(): Promise<void> {
    const { player, volume } = this.deps;
    player.volume = volume.get();
    this.unfollow = volume.subscribe(() => {
      player.volume = volume.get();
    });
    this.unlisten = player.listen({
      time: (position, duration) => this.onTime(position, duration),
      ended: () => this.onEnded(),
      error: () => this.onError(),
      pause: () => this.onPause(),
      play: () => this.setState({ status: 'playing' }),
    });
    if (this.names.length === 0) {
      this.setState({ status: 'error' });
      return;
    }
    const missing = this.addresses.flatMap((address, part) =>
      address === null && this.arrivals[part] === null ? [part] : [],
    );
    if (missing.length > 0 && this.deps.session.repair) {
      this.setState({ status: 'loading' });
      await Promise.all(missing.map((part) => this.fetchAgain(part)));
      if (!this.active) return;
    }
    const startedAt = this.deps.audioStartedAt();
    if (startedAt === undefined) {
      this.startPart(0);
      return;
    }
    if (this.flexible) {
      const at = flexibleResume(this.deps.store.read(this.key), this.names.length);
      this.startPart(at.part, at.offset);
      return;
    }
    // Every part's length decides where a strict reopening stands: all recordings first.
    await Promise.all(this.arrivals.map((_, part) => this.arrival(part)));
    if (!this.active) return;
    const learned = await Promise.all(
      this.addresses.map((address) =>
        address === null
          ? Promise.resolve(null)
          : this.deps.probe(address, DURATION_PROBE_TIMEOUT_MS).catch(() => null),
      ),
    );
    if (!this.active) return;
    learned.forEach((duration, part) => {
      this.durations[part] = duration;
    });
    const resume = strictResume(learned, (this.deps.now() - startedAt) / 1000);
    this.deps.resumed?.(resume, learned);
    if (resume.kind === 'start') {
      this.startPart(resume.part, resume.offset);
      return;
    }
    this.current = resume.part;
    this.deps.openBlock(resume.part);
    const duration = this.durations[resume.part] ?? 0;
    this.setState({ status: 'finished', part: resume.part, time: duration, duration });
  }

  /** Waits for a part's recording if it is still loading, and takes its address. */
  private async arrival(part: number): Promise<void> {
    const arriving = this.arrivals[part];
    if (!arriving) return;
    const address = await arriving.catch(() => null);
    this.arrivals[part] = null;
    if (address) this.addresses[part] = address;
  }

  private startPart(part: number, offset = 0): void {
    if (!this.active) return;
    this.current = part;
    this.deps.openBlock(part);
    if (this.arrivals[part]) {
      this.setState({ status: 'loading', part, time: offset, duration: 0 });
      const attempt = ++this.attempt;
      void this.arrival(part).then(() => {
        if (this.active && attempt === this.attempt) this.startPart(part, offset);
      });
      return;
    }
    const address = this.addresses[part] ?? null;
    if (address === null) {
      void this.repairPart(part, offset);
      return;
    }
    const attempt = ++this.attempt;
    const { player } = this.deps;
    player.load(address);
    this.loaded = address;
    this.setState({ status: 'loading', part, time: offset, duration: this.durations[part] ?? 0 });
    player.whenMetadata(() => {
      if (!this.active || attempt !== this.attempt) return;
      if (offset > 0) player.position = offset;
      this.requestPlay(attempt, false);
    });
  }

  private requestPlay(attempt: number, ignoreRefusal: boolean): void {
    this.deps.player.play().then(
      () => {
        if (!this.active || attempt !== this.attempt) return;
        this.deps.markAudioStarted(this.deps.now());
        this.setState({ status: 'playing' });
      },
      (error: unknown) => {
        if (!this.active || attempt !== this.attempt || ignoreRefusal) return;
        this.setState({ status: isRefusal(error) ? 'blocked' : 'error' });
      },
    );
  }

  /** Asks `repair` for a part's address once; true when a new address came back. */
  private async fetchAgain(part: number): Promise<boolean> {
    const repair = this.deps.session.repair;
    if (repair === undefined || this.repaired.has(part)) return false;
    this.repaired.add(part);
    let address: string | null;
    try {
      address = await repair(this.names[part] ?? '', this.addresses[part] ?? '');
    } catch {
      address = null;
    }
    if (typeof address === 'string' && address !== '') {
      this.addresses[part] = address;
      return true;
    }
    return false;
  }

  private async repairPart(part: number, offset: number): Promise<void> {
    this.attempt += 1;
    if (this.repaired.has(part) || this.deps.session.repair === undefined) {
      this.setState({ status: 'error', part });
      return;
    }
    this.setState({ status: 'loading', part, time: offset });
    const renewed = await this.fetchAgain(part);
    if (!this.active || this.current !== part) return;
    if (renewed) this.startPart(part, offset);
    else this.setState({ status: 'error', part });
  }

  private onTime(position: number, duration: number): void {
    if (!this.active) return;
    // Where the element cannot tell the duration (an in-memory copy in some web views), the one
    // measured from the stream stands in.
    const reported = Number.isFinite(duration) && duration > 0 ? duration : 0;
    if (reported > 0) this.durations[this.current] = reported;
    const known = reported > 0 ? reported : (this.durations[this.current] ?? 0);
    this.setState({ time: position, duration: known });
    if (!this.flexible) return;
    const now = this.deps.now();
    if (now - this.lastSave > RESUME_SAVE_INTERVAL_MS) {
      this.deps.store.write(this.key, { part: this.current, time: position });
      this.lastSave = now;
    }
  }

  private onEnded(): void {
    if (!this.active) return;
    if (this.current + 1 < this.names.length) {
      this.startPart(this.current + 1, 0);
      return;
    }
    const duration = this.state.get().duration;
    this.setState({ status: 'finished', time: duration });
    this.deps.store.remove(this.key);
  }

  private onError(): void {
    if (!this.active || this.loaded === null) return;
    // The playback state holds the start offset until the first position update arrives, so a
    // recording that fails before playing resumes where it was meant to start.
    void this.repairPart(this.current, this.state.get().time);
  }

  private onPause(): void {
    if (!this.active || this.deps.player.atEnd) return;
    if (this.state.get().status === 'playing') this.setState({ status: 'paused' });
  }

  play(): void {
    if (!this.active) return;
    if (this.state.get().status === 'blocked' && this.loaded === null) {
      this.startPart(this.current, 0);
      return;
    }
    this.requestPlay(this.attempt, false);
  }

  pause(): void {
    if (this.active) this.deps.player.pause();
  }

  replay(): void {
    if (!this.active) return;
    this.deps.player.position = 0;
    this.requestPlay(this.attempt, true);
  }

  /** Moves within the current part; `fraction` is 0 to 1 of its length. */
  seek(fraction: number): void {
    if (!this.active) return;
    const position = seekPosition(fraction, this.state.get().duration);
    if (position !== null) this.deps.player.position = position;
  }

  /** The screen closed: nothing plays any more, and the resume point stays stored. */
  stop(): void {
    if (!this.active) return;
    this.active = false;
    this.attempt += 1;
    this.unfollow?.();
    this.unfollow = null;
    const { player } = this.deps;
    player.pause();
    player.unload();
    this.loaded = null;
    this.unlisten?.();
    this.unlisten = null;
    this.state.set(INITIAL_PLAYBACK);
  }
}
