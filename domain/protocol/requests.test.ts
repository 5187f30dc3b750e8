import { describe, expect, it } from 'vitest';
import { deepValue } from './fixtures';
import {
  checkAnswersRequest,
  checkAssessmentRequest,
  checkDeviceBody,
  checkJoinRequest,
} from './requests';
import type { Checked } from './check';

function expectRefused<T>(result: Checked<T>, field: string): void {
  expect(result.ok).toBe(false);
  if (!result.ok) expect(result.field).toBe(field);
}

const DEVICE = '0f9e8d7c-device';

describe('request bodies', () => {
  it('join: language (English when absent), the trimmed name, the device id', () => {
    expect(
      checkJoinRequest({ feedback_language: 'uz', name: '  Ali Valiyev ', device_id: DEVICE }),
    ).toEqual({
      ok: true,
      value: { feedback_language: 'uz', name: 'Ali Valiyev', device_id: DEVICE },
    });
    expect(checkJoinRequest({ role: 'teacher' })).toEqual({
      ok: true,
      value: { feedback_language: 'en', name: '', device_id: null },
    });
    const cases: [unknown, string][] = [
      [{ feedback_language: 'de' }, 'feedback_language'],
      [{ name: 12 }, 'name'],
      [{ name: 'n'.repeat(151) }, 'name'],
      [{ name: 'Ali\u0000' }, 'name'],
      [{ device_id: '' }, 'device_id'],
      [{ device_id: 'd\ud800' }, 'device_id'],
      [{ device_id: 'x'.repeat(129) }, 'device_id'],
      [{ device_id: ['a', 'b'] }, 'device_id'],
      [[], ''],
      [deepValue(10_000), ''],
    ];
    for (const [value, field] of cases) expectRefused(checkJoinRequest(value), field);
  });

  it('start and hand-ins: only the device id counts', () => {
    expect(checkDeviceBody({})).toEqual({ ok: true, value: { device_id: null } });
    expect(checkDeviceBody(undefined)).toEqual({ ok: true, value: { device_id: null } });
    expect(checkDeviceBody({ device_id: DEVICE, x: 1 })).toEqual({
      ok: true,
      value: { device_id: DEVICE },
    });
    expectRefused(checkDeviceBody({ device_id: 5 }), 'device_id');
  });

  it('answers: section, the answer map, seq, change stamps and device id', () => {
    const good = {
      section: 'reading',
      answers: { '1': 'TRUE', '14': 'river' },
      seq: 3,
      changed_at: { '1': '2030-05-14T10:00:00.000Z' },
      device_id: DEVICE,
    };
    expect(checkAnswersRequest(good)).toEqual({ ok: true, value: good });
    expect(checkAnswersRequest({ section: 'writing', answers: {}, seq: 0 })).toEqual({
      ok: true,
      value: { section: 'writing', answers: {}, seq: 0, changed_at: {}, device_id: null },
    });
    const cases: [Record<string, unknown>, string][] = [
      [{ section: 'speaking' }, 'section'],
      [{ answers: ['TRUE'] }, 'answers'],
      [{ answers: { one: 'TRUE' } }, 'answers'],
      [{ answers: { '1': 7 } }, 'answers.1'],
      [{ answers: { '1': 'x'.repeat(20_001) } }, 'answers.1'],
      [
        { answers: Object.fromEntries(Array.from({ length: 201 }, (_, i) => [String(i), 'a'])) },
        'answers',
      ],
      [{ seq: -1 }, 'seq'],
      [{ seq: 1.5 }, 'seq'],
      [{ seq: '3' }, 'seq'],
      [{ changed_at: [] }, 'changed_at'],
      [{ changed_at: { q: '2030-05-14T10:00:00Z' } }, 'changed_at'],
      [{ changed_at: { '1': 42 } }, 'changed_at.1'],
      [{ changed_at: { '1': `2030-01-01T10:00:00.${'0'.repeat(60)}Z` } }, 'changed_at.1'],
      [{ device_id: '' }, 'device_id'],
    ];
    for (const [change, field] of cases)
      expectRefused(checkAnswersRequest({ ...good, ...change }), field);
  });

  it('assessment: task and text required, the rest as the application sends it', () => {
    const good = {
      client_ref: '3b0c3f1e-6a7d-4a4b-9b0e-2f1a7c9d8e10',
      mode: 'full',
      exam: 'ielts_general',
      task: 'task1',
      prompt: 'Write a letter.',
      text: 'Dear Sir,',
      word_count: 2,
      time_limit_minutes: 60,
      feedback_language: 'ru',
    };
    expect(checkAssessmentRequest(good)).toEqual({ ok: true, value: good });
    const bare = checkAssessmentRequest({ task: 'task2', text: 'An essay.' });
    expect(bare.ok && bare.value).toMatchObject({ client_ref: null, exam: 'ielts_academic' });
    const cases: [Record<string, unknown>, string][] = [
      [{ task: 'task3' }, 'task'],
      [{ text: null }, 'text'],
      [{ text: 'x'.repeat(50_001) }, 'text'],
      [{ exam: 'toefl' }, 'exam'],
      [{ mode: 'deep' }, 'mode'],
      [{ client_ref: 'r'.repeat(101) }, 'client_ref'],
      [{ word_count: -2 }, 'word_count'],
      [{ time_limit_minutes: 0 }, 'time_limit_minutes'],
      [{ feedback_language: 'fr' }, 'feedback_language'],
    ];
    for (const [change, field] of cases)
      expectRefused(checkAssessmentRequest({ ...good, ...change }), field);
  });
});
