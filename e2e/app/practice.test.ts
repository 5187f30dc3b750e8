// A practice section sat in the real window: chosen on the practice screen, started from the
// sitting screen, answered and handed in, its results shown, and the attempt found in the
// library file in the data folder.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import { AppSession, sleep } from "./webdriver";

let app: AppSession;

beforeAll(async () => {
  app = await AppSession.start();
  await app.waitFor<boolean>(
    `return performance.getEntriesByName('ielts:interactive').length > 0;`,
  );
  // The interface starts in Uzbek; the texts below are the English ones.
  await app.run(
    `const key = 'ielts.prefs.v1';
     const prefs = JSON.parse(localStorage.getItem(key) || '{}');
     localStorage.setItem(key, JSON.stringify({ ...prefs, lang: 'en' }));
     location.reload();`,
  );
  await sleep(300);
  await app.waitFor<boolean>(
    `return document.documentElement.lang === 'en' && !document.getElementById('splash') &&
       performance.getEntriesByName('ielts:interactive').length > 0;`,
  );
});
afterAll(async () => {
  await app?.close();
});

/** Clicks, through the driver, the element matching `selector` whose text starts with `text`. */
async function clickText(selector: string, text: string): Promise<void> {
  await app.waitFor<boolean>(
    `document.querySelectorAll('[data-target]').forEach((e) => e.removeAttribute('data-target'));
     const found = [...document.querySelectorAll(arguments[0])]
       .find((e) => e.innerText.trim().startsWith(arguments[1]));
     if (found) found.setAttribute('data-target', '');
     return !!found;`
      .replace("arguments[0]", JSON.stringify(selector))
      .replace("arguments[1]", JSON.stringify(text)),
  );
  // A screen that is still entering may cover the target for a moment.
  for (let tries = 0; ; tries++) {
    try {
      await app.click("[data-target]");
      return;
    } catch (error) {
      if (tries >= 30 || !String(error).includes("intercepted")) throw error;
      await sleep(100);
    }
  }
}

interface StoredAttempt {
  id: string;
  status: string;
  sections: string[];
  conditions: string;
  work: Record<string, { answers: Record<string, string> }>;
  scores: Record<string, { raw: number; total: number; band: number }>;
}

function libraryOnDisk(): StoredAttempt[] {
  const file = join(app.dataDir, "ielts-library.json");
  if (!existsSync(file)) return [];
  return (
    JSON.parse(readFileSync(file, "utf8")) as { practice: StoredAttempt[] }
  ).practice;
}

test("a relaxed Reading practice from the practice screen to the results and the library file", async () => {
  await clickText(".nav-item", "Practice tests");
  await clickText("[role='radio']", "Reading");
  await clickText("[role='radio']", "Relaxed practice");
  await clickText("button", "Start Reading");
  await app.waitFor<boolean>(
    `return !!document.querySelector('.sitting-start');`,
  );
  await app.click(".sitting-start");
  await app.waitFor<boolean>(
    `return !!document.querySelector('.exam[data-section="reading"] input[data-question="1"]');`,
  );
  await app.click('input[data-question="1"]');
  await app.keys("storm");
  await app.click('input[data-question="2"]');
  await app.keys("sheep");
  await clickText("button", "Hand in Reading");
  await clickText("[role='dialog'] button", "Hand in Reading");
  const tabs = await app.waitFor<string[]>(
    `const tabs = [...document.querySelectorAll('.results-tab-button')].map((t) => t.innerText.trim());
     return tabs.length ? tabs : null;`,
  );

  // The library reaches the data folder through the host 450 ms after the last change.
  let attempts: StoredAttempt[] = [];
  for (let i = 0; i < 50; i++) {
    attempts = libraryOnDisk();
    if (attempts[0]?.status === "submitted") break;
    await sleep(100);
  }
  expect(attempts).toHaveLength(1);
  const [attempt] = attempts;
  expect(attempt).toMatchObject({
    status: "submitted",
    sections: ["reading"],
    conditions: "relaxed",
    work: { reading: { answers: { "1": "storm", "2": "sheep" } } },
    scores: { reading: { raw: 1, total: 40 } },
  });
  expect(tabs).toEqual([
    "Overview",
    `Reading\n${attempt?.scores.reading?.band.toFixed(1)}`,
  ]);
});
