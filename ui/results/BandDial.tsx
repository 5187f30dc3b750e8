// The circular band gauge of the results screen, the home screen and the Writing report.
import { useEffect, useId, useState } from 'react';
import { reducedMotion } from '../i18n/apply';
import {
  arcPath,
  bandLabels,
  bandTicks,
  CEFR_LEVELS,
  CEFR_STEP_MS,
  cefrSegments,
  centreText,
  coordinate,
  COUNT_UP_MS,
  countUpValue,
  DIAL_START,
  DIAL_SWEEP,
  dialBand,
  dialFraction,
  captionPlace,
  dialRadius,
  FILL_DELAY_MS,
  fillAngle,
  fillOffset,
  isCefrMode,
  pointAt,
  sweepLength,
  valueFontSize,
  valueKind,
  valueTop,
  type DialInput,
} from './dial';
import './dial.css';

export interface BandDialProps {
  readonly value: DialInput;
  readonly caption: string;
  readonly size?: number;
  readonly pending?: boolean;
  /** No band will come by itself (Writing not assessed): an empty track and a dash. */
  readonly unavailable?: boolean;
}

/** True once the dial has been shown for `delay` ms. */
function useShownFor(delay: number): boolean {
  const [shown, setShown] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setShown(true), delay);
    return () => clearTimeout(timer);
  }, [delay]);
  return shown;
}

function useCountUp(target: number, run: boolean): number {
  const [value, setValue] = useState(0);
  useEffect(() => {
    if (!run) return;
    let frame = 0;
    const begun = performance.now();
    const step = (now: number) => {
      const elapsed = now - begun;
      setValue(countUpValue(target, elapsed));
      if (elapsed < COUNT_UP_MS) frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [target, run]);
  return run ? value : target;
}

export function BandDial({
  value,
  caption,
  size = 248,
  pending = false,
  unavailable = false,
}: BandDialProps) {
  const gradient = useId();
  const glow = useId();
  const shown = useShownFor(FILL_DELAY_MS);
  const cefr = isCefrMode(value);
  const band = dialBand(value);
  const target = band ?? (Number.isFinite(value.score) ? value.score : 0);
  const empty = pending || unavailable;
  const counted = useCountUp(target, !empty && !cefr && !reducedMotion());
  const fraction = shown && !empty ? dialFraction(value) : 0;
  const r = dialRadius(size);
  const level = cefr ? CEFR_LEVELS.indexOf(value.level as (typeof CEFR_LEVELS)[number]) : -1;

  let big: string;
  if (pending) big = '\u2026';
  else if (unavailable) big = '\u2014';
  else if (cefr) big = value.level ?? '';
  else big = centreText(counted, band !== null);
  const small = cefr ? `${Math.round(value.score)} / 100` : caption;

  const knob = pointAt(size, fillAngle(fraction), r);
  const knobVisible = shown && !empty;
  const length = sweepLength(size);
  const whole = arcPath(size, DIAL_START, DIAL_START + DIAL_SWEEP, r);
  const place = captionPlace(size);
  // As large as it can be while clear of the scale's labels; "…" and "—" are no wider than a band.
  const valueSize = valueFontSize(size, empty && !cefr ? 'band' : valueKind(value));

  return (
    <div className="band-dial" style={{ width: size, height: size }} data-pending={pending}>
      <svg width={size} height={size} viewBox={`0 0 ${size} ${size}`} aria-hidden="true">
        <defs>
          <linearGradient id={gradient} x1="0" y1="1" x2="1" y2="0">
            <stop offset="0" stopColor="#f8c078" />
            <stop offset="1" stopColor="#e2703a" />
          </linearGradient>
          <filter id={glow} x="-100%" y="-100%" width="300%" height="300%">
            <feGaussianBlur stdDeviation="5" />
          </filter>
        </defs>
        {cefr ? (
          cefrSegments(size).map((segment, n) => {
            const path = arcPath(size, segment.from, segment.to, r);
            const achieved = !empty && n <= level;
            return (
              <g key={segment.level}>
                <path className="dial-track" d={path} />
                <path
                  className="dial-segment"
                  d={path}
                  stroke={`url(#${gradient})`}
                  style={{
                    opacity: achieved && shown ? 1 : 0,
                    transitionDelay: `${CEFR_STEP_MS * n}ms`,
                  }}
                />
                <text
                  className={`dial-level${n === level ? ' achieved' : ''}`}
                  x={coordinate(segment.label.x)}
                  y={coordinate(segment.label.y + 4)}
                  textAnchor="middle"
                >
                  {segment.level}
                </text>
              </g>
            );
          })
        ) : (
          <>
            <path className="dial-track" d={whole} />
            {bandTicks(size).map((tick) => (
              <line
                key={tick.value}
                className="dial-tick"
                x1={coordinate(tick.from.x)}
                y1={coordinate(tick.from.y)}
                x2={coordinate(tick.to.x)}
                y2={coordinate(tick.to.y)}
              />
            ))}
            {bandLabels(size).map((label) => (
              <text
                key={label.text}
                className="dial-label"
                x={coordinate(label.at.x)}
                y={coordinate(label.at.y)}
                textAnchor="middle"
              >
                {label.text}
              </text>
            ))}
            <path
              className="dial-fill"
              d={whole}
              stroke={`url(#${gradient})`}
              strokeDasharray={coordinate(length)}
              strokeDashoffset={coordinate(fillOffset(size, fraction))}
              data-fraction={fraction.toFixed(4)}
            />
            <circle
              className="dial-glow"
              cx={coordinate(knob.x)}
              cy={coordinate(knob.y)}
              r={11}
              fill="#f8c078"
              filter={`url(#${glow})`}
              style={{ opacity: knobVisible ? 0.5 : 0 }}
            />
            <circle
              className="dial-knob"
              cx={coordinate(knob.x)}
              cy={coordinate(knob.y)}
              r={6.5}
              fill="#fff7ec"
              stroke="#e2703a"
              strokeWidth={2.5}
              style={{ opacity: knobVisible ? 1 : 0 }}
            />
          </>
        )}
      </svg>
      <div className="dial-centre" style={{ top: valueTop(size, valueSize) }}>
        <span className="dial-value" style={{ fontSize: valueSize }}>
          {big}
        </span>
        {place.inside ? <span className="dial-caption">{small}</span> : null}
      </div>
      {place.inside ? null : (
        <span
          className="dial-caption below"
          style={{ top: place.top, width: place.width, left: (size - place.width) / 2 }}
        >
          {small}
        </span>
      )}
    </div>
  );
}
