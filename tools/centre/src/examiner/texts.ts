// The examiner's comments in the three feedback languages. Quotes and suggestions are English text
// of the essay and stay English; everything said about them follows the candidate's language.
import type { Rule } from './checks';
import type { CriterionKey, Point } from './criteria';

export type Language = 'en' | 'ru' | 'uz';

type P = Record<string, string | number>;
type Level = 'high' | 'mid' | 'low';

export interface Texts {
  explain: Record<Rule, (p: P) => string>;
  points: Record<Point, string>;
  steps: Partial<Record<Point, string>>;
  summary: Record<Level, (name: string, band: string) => string>;
  criterion: Record<CriterionKey, string>;
  focus: Record<CriterionKey, string>;
  overall: (words: number, band: string) => string;
  rewriteWhy: string;
  defaultStep: string;
}

const en: Texts = {
  explain: {
    spelling: (p) => `"${p.actual}" is misspelt; the dictionary form is "${p.expected}".`,
    article: (p) =>
      `Use "${p.expected}" before "${p.next}": the choice depends on the sound that begins the next word.`,
    repeated: (p) => `The word "${p.word}" is written twice in a row.`,
    wordy: (p) => `"${p.actual}" says no more than "${p.expected}"; the shorter form reads better.`,
    lower_i: () => 'The pronoun "I" is always written with a capital letter.',
    sentence_capital: () => 'A sentence begins with a capital letter.',
    space_before: () => 'No space goes before a punctuation mark.',
    space_after: () => 'A comma or semicolon is followed by a space.',
    contraction: () => 'Contractions are informal; academic writing uses the full form.',
    possessive_its: () => '"It\'s" means "it is"; the possessive is "its", with no apostrophe.',
    informal: () => 'This word is informal; a more formal word suits an IELTS essay.',
    very: () => 'One precise word is stronger than "very" with a plain one.',
    agreement: () => 'The verb does not agree with its subject.',
    double_comparative: () => 'A comparative takes either "more" or "-er", never both.',
    long_sentence: (p) =>
      `This sentence has ${p.count} words; split it so each idea stands clearly.`,
    starts_with_conjunction: () =>
      'Starting a sentence with a conjunction is informal; use a linking adverb.',
    single_paragraph: () =>
      'The whole answer is one paragraph; divide it into an introduction, body paragraphs and a conclusion.',
    under_length: (p) =>
      `The answer has ${p.count} words, fewer than the ${p.minimum} the task requires; a short answer loses marks for the task.`,
    no_position: () =>
      'Your own position is not stated clearly; say what you think in the introduction and keep to it.',
    no_conclusion: () =>
      'There is no clear conclusion; end with a paragraph that sums up your position.',
    no_overview: () =>
      'There is no overview; state the main trends or differences in a sentence beginning with "Overall".',
    not_english: () => 'The answer is not written in English, so it cannot be assessed.',
  },
  points: {
    length_ok: 'The answer meets the required length.',
    length_short: 'The answer is shorter than the task requires.',
    position: 'Your position is stated clearly.',
    no_position: 'State your position clearly in the introduction.',
    conclusion: 'The essay ends with a conclusion.',
    no_conclusion: 'Finish with a conclusion that restates your position.',
    overview: 'There is an overview of the main features.',
    no_overview: 'Add an overview of the main trends.',
    figures: 'Key figures are reported.',
    no_figures: 'Support the description with figures from the chart.',
    paragraphs_ok: 'Paragraphing is clear.',
    one_paragraph: 'Divide the text into paragraphs, one main idea each.',
    linkers_many: 'A good range of linking words connects the ideas.',
    linkers_few: 'Use more linking words (however, as a result, for example).',
    linker_overused: 'One linking word is used too often; vary them.',
    range_wide: 'The vocabulary is varied.',
    range_narrow: 'Many words are repeated; use synonyms and paraphrase.',
    long_words: 'Some less common, precise vocabulary is used.',
    spelling_clean: 'No spelling mistakes were found.',
    spelling_errors: 'Check the spelling of the marked words.',
    informal: 'Replace informal words with academic ones.',
    complex_many: 'Complex sentences are used often.',
    complex_few: 'Use more complex sentences (although, which, if).',
    passive: 'The passive voice is used where it fits.',
    grammar_clean: 'No grammar or punctuation errors were found.',
    grammar_errors: 'Correct the marked grammar and punctuation errors.',
    sentences_long: 'Sentences are too long on average; split the longest.',
    sentences_short: 'Sentences are very short; combine ideas with linking words.',
    not_english: 'Write the answer in English.',
  },
  steps: {
    length_short:
      'Practise writing to the minimum length within the time: plan 4–5 minutes, then write.',
    no_position:
      'In every Task 2 essay, state your opinion in the introduction and repeat it in the conclusion.',
    no_overview: 'Begin every Task 1 answer after the introduction with an "Overall, …" sentence.',
    one_paragraph:
      'Plan your paragraphs before you write: introduction, two body paragraphs, conclusion.',
    linkers_few: 'Learn ten linking phrases and use at least five of them in your next essay.',
    spelling_errors:
      'Keep a list of the words you misspell and write each one correctly five times.',
    informal: 'Rewrite the marked informal words in a formal register.',
    complex_few: 'Combine short sentences with although, which and because.',
    grammar_errors: 'Reread your essay once only for subject–verb agreement and articles.',
    range_narrow: 'Paraphrase the key words of the task instead of repeating them.',
    no_conclusion: 'End each essay with a conclusion beginning "In conclusion, …".',
    not_english: 'Write your answer in English.',
  },
  summary: {
    high: (name, band) => `${name}: a strong performance, about band ${band}.`,
    mid: (name, band) =>
      `${name}: a competent performance with some weaknesses, about band ${band}.`,
    low: (name, band) => `${name}: this needs work, about band ${band}.`,
  },
  criterion: {
    task_achievement: 'Task achievement',
    task_response: 'Task response',
    coherence_cohesion: 'Coherence and cohesion',
    lexical_resource: 'Lexical resource',
    grammatical_range_accuracy: 'Grammatical range and accuracy',
  },
  focus: {
    task_achievement: 'Cover all key features with an overview and figures.',
    task_response: 'Answer every part of the question with a clear, developed position.',
    coherence_cohesion: 'Organise ideas into clear paragraphs joined by varied linking words.',
    lexical_resource: 'Widen your vocabulary and spell it accurately.',
    grammatical_range_accuracy: 'Use more complex sentences and fewer grammar errors.',
  },
  overall: (words, band) =>
    `An answer of ${words} words, estimated at band ${band}. This band is an estimate from measurable features of the text (length, paragraphs, linking words, vocabulary range and the errors found), not a human examiner's mark.`,
  rewriteWhy: 'The same sentence with the marked corrections applied.',
  defaultStep: 'Write one essay a week under exam conditions and compare it with this assessment.',
};

const ru: Texts = {
  explain: {
    spelling: (p) => `Слово «${p.actual}» написано с ошибкой; правильно: «${p.expected}».`,
    article: (p) =>
      `Перед «${p.next}» нужен артикль «${p.expected}»: выбор зависит от звука, с которого начинается следующее слово.`,
    repeated: (p) => `Слово «${p.word}» повторяется два раза подряд.`,
    wordy: (p) =>
      `«${p.actual}» значит то же, что «${p.expected}»; короткий вариант читается лучше.`,
    lower_i: () => 'Местоимение «I» всегда пишется с заглавной буквы.',
    sentence_capital: () => 'Предложение начинается с заглавной буквы.',
    space_before: () => 'Перед знаком препинания пробел не ставится.',
    space_after: () => 'После запятой или точки с запятой нужен пробел.',
    contraction: () => 'Сокращённые формы разговорны; в академическом тексте пишут полную форму.',
    possessive_its: () =>
      "«It's» значит «it is»; притяжательное местоимение — «its», без апострофа.",
    informal: () => 'Это разговорное слово; в эссе IELTS лучше подойдёт более формальное.',
    very: () => 'Одно точное слово сильнее, чем «very» с простым прилагательным.',
    agreement: () => 'Глагол не согласован с подлежащим.',
    double_comparative: () =>
      'Сравнительная степень образуется либо с «more», либо с «-er», но не одновременно.',
    long_sentence: (p) =>
      `В этом предложении ${p.count} слов; разделите его, чтобы каждая мысль была ясной.`,
    starts_with_conjunction: () =>
      'Начинать предложение с союза — разговорный стиль; используйте связующее наречие.',
    single_paragraph: () =>
      'Весь ответ написан одним абзацем; разделите его на вступление, основные абзацы и заключение.',
    under_length: (p) =>
      `В ответе ${p.count} слов — меньше требуемых ${p.minimum}; за короткий ответ снижается оценка за задание.`,
    no_position: () =>
      'Ваша позиция не сформулирована ясно; выскажите своё мнение во вступлении и придерживайтесь его.',
    no_conclusion: () =>
      'Нет чёткого заключения; закончите абзацем, который подводит итог вашей позиции.',
    no_overview: () =>
      'Нет обзора; опишите главные тенденции или различия в предложении, начинающемся с «Overall».',
    not_english: () => 'Ответ написан не на английском языке, поэтому его нельзя оценить.',
  },
  points: {
    length_ok: 'Ответ соответствует требуемому объёму.',
    length_short: 'Ответ короче, чем требует задание.',
    position: 'Ваша позиция выражена ясно.',
    no_position: 'Чётко сформулируйте свою позицию во вступлении.',
    conclusion: 'Эссе заканчивается заключением.',
    no_conclusion: 'Завершите эссе заключением, повторяющим вашу позицию.',
    overview: 'Есть обзор основных особенностей.',
    no_overview: 'Добавьте обзор главных тенденций.',
    figures: 'Приведены ключевые цифры.',
    no_figures: 'Подкрепите описание цифрами из графика.',
    paragraphs_ok: 'Деление на абзацы понятное.',
    one_paragraph: 'Разделите текст на абзацы, по одной главной мысли в каждом.',
    linkers_many: 'Мысли связаны разнообразными связующими словами.',
    linkers_few: 'Используйте больше связующих слов (however, as a result, for example).',
    linker_overused: 'Одно связующее слово повторяется слишком часто; разнообразьте их.',
    range_wide: 'Словарный запас разнообразен.',
    range_narrow: 'Многие слова повторяются; используйте синонимы и перефразирование.',
    long_words: 'Использована менее распространённая, точная лексика.',
    spelling_clean: 'Орфографических ошибок не найдено.',
    spelling_errors: 'Проверьте написание отмеченных слов.',
    informal: 'Замените разговорные слова академическими.',
    complex_many: 'Сложные предложения используются часто.',
    complex_few: 'Используйте больше сложных предложений (although, which, if).',
    passive: 'Страдательный залог использован там, где он уместен.',
    grammar_clean: 'Грамматических и пунктуационных ошибок не найдено.',
    grammar_errors: 'Исправьте отмеченные грамматические и пунктуационные ошибки.',
    sentences_long: 'Предложения в среднем слишком длинные; разделите самые длинные.',
    sentences_short: 'Предложения очень короткие; соединяйте мысли связующими словами.',
    not_english: 'Пишите ответ на английском языке.',
  },
  steps: {
    length_short:
      'Тренируйтесь писать нужный объём за отведённое время: 4–5 минут на план, затем текст.',
    no_position:
      'В каждом эссе Task 2 высказывайте мнение во вступлении и повторяйте его в заключении.',
    no_overview: 'В каждом ответе Task 1 после вступления пишите предложение «Overall, …».',
    one_paragraph: 'Планируйте абзацы заранее: вступление, два основных абзаца, заключение.',
    linkers_few: 'Выучите десять связующих выражений и используйте не менее пяти в следующем эссе.',
    spelling_errors:
      'Ведите список слов, в которых ошибаетесь, и пишите каждое правильно пять раз.',
    informal: 'Перепишите отмеченные разговорные слова в формальном стиле.',
    complex_few: 'Соединяйте короткие предложения с помощью although, which и because.',
    grammar_errors:
      'Перечитайте эссе отдельно только ради согласования подлежащего со сказуемым и артиклей.',
    range_narrow: 'Перефразируйте ключевые слова задания вместо того, чтобы их повторять.',
    no_conclusion: 'Заканчивайте каждое эссе заключением, начинающимся с «In conclusion, …».',
    not_english: 'Пишите ответ на английском языке.',
  },
  summary: {
    high: (name, band) => `${name}: сильный результат, примерно ${band} балла.`,
    mid: (name, band) =>
      `${name}: уверенный результат с некоторыми недостатками, примерно ${band} балла.`,
    low: (name, band) => `${name}: над этим нужно поработать, примерно ${band} балла.`,
  },
  criterion: {
    task_achievement: 'Выполнение задания',
    task_response: 'Ответ на задание',
    coherence_cohesion: 'Связность и логичность',
    lexical_resource: 'Лексический запас',
    grammatical_range_accuracy: 'Грамматическое разнообразие и точность',
  },
  focus: {
    task_achievement: 'Охватите все ключевые особенности, дайте обзор и цифры.',
    task_response: 'Ответьте на все части вопроса с ясной и развёрнутой позицией.',
    coherence_cohesion: 'Стройте мысли в чёткие абзацы, связанные разнообразными связками.',
    lexical_resource: 'Расширяйте словарный запас и пишите слова без ошибок.',
    grammatical_range_accuracy: 'Больше сложных предложений и меньше грамматических ошибок.',
  },
  overall: (words, band) =>
    `Ответ из ${words} слов, оценка — примерно ${band}. Это приблизительная оценка по измеримым признакам текста (объём, абзацы, связующие слова, разнообразие лексики и найденные ошибки), а не оценка экзаменатора-человека.`,
  rewriteWhy: 'То же предложение с внесёнными исправлениями.',
  defaultStep: 'Пишите одно эссе в неделю в условиях экзамена и сравнивайте его с этой оценкой.',
};

const uz: Texts = {
  explain: {
    spelling: (p) => `“${p.actual}” soʻzi xato yozilgan; toʻgʻrisi: “${p.expected}”.`,
    article: (p) =>
      `“${p.next}” oldidan “${p.expected}” artikli kerak: tanlov keyingi soʻz qaysi tovush bilan boshlanishiga bogʻliq.`,
    repeated: (p) => `“${p.word}” soʻzi ketma-ket ikki marta yozilgan.`,
    wordy: (p) =>
      `“${p.actual}” “${p.expected}” bilan bir xil maʼnoni beradi; qisqa shakli yaxshiroq oʻqiladi.`,
    lower_i: () => '“I” olmoshi har doim bosh harf bilan yoziladi.',
    sentence_capital: () => 'Gap bosh harf bilan boshlanadi.',
    space_before: () => 'Tinish belgisidan oldin boʻsh joy qoʻyilmaydi.',
    space_after: () => 'Vergul yoki nuqtali verguldan keyin boʻsh joy qoʻyiladi.',
    contraction: () =>
      'Qisqartirilgan shakllar soʻzlashuv uslubiga xos; akademik matnda toʻliq shakl yoziladi.',
    possessive_its: () =>
      "“It's” “it is” degani; egalik olmoshi apostrofsiz “its” shaklida yoziladi.",
    informal: () => 'Bu soʻz soʻzlashuv uslubiga xos; IELTS inshosiga rasmiyroq soʻz mos keladi.',
    very: () => 'Bitta aniq soʻz “very” va oddiy sifatdan kuchliroq.',
    agreement: () => 'Feʼl egaga moslashmagan.',
    double_comparative: () =>
      'Qiyosiy daraja yo “more”, yo “-er” bilan yasaladi, ikkalasi birga emas.',
    long_sentence: (p) =>
      `Bu gapda ${p.count} ta soʻz bor; har bir fikr aniq boʻlishi uchun uni ikkiga boʻling.`,
    starts_with_conjunction: () =>
      'Gapni bogʻlovchi bilan boshlash soʻzlashuv uslubiga xos; bogʻlovchi ravishdan foydalaning.',
    single_paragraph: () =>
      'Butun javob bitta xatboshidan iborat; uni kirish, asosiy xatboshilar va xulosaga boʻling.',
    under_length: (p) =>
      `Javobda ${p.count} ta soʻz bor, bu talab qilingan ${p.minimum} tadan kam; qisqa javob uchun topshiriq balli pasayadi.`,
    no_position: () =>
      'Fikringiz aniq bayon qilinmagan; oʻz fikringizni kirishda ayting va unga amal qiling.',
    no_conclusion: () => 'Aniq xulosa yoʻq; fikringizni jamlovchi xatboshi bilan yakunlang.',
    no_overview: () =>
      'Umumiy sharh yoʻq; asosiy tendensiyalar yoki farqlarni “Overall” bilan boshlanadigan gapda ayting.',
    not_english: () => 'Javob ingliz tilida yozilmagan, shuning uchun uni baholab boʻlmaydi.',
  },
  points: {
    length_ok: 'Javob talab qilingan hajmga mos.',
    length_short: 'Javob topshiriq talab qilganidan qisqa.',
    position: 'Fikringiz aniq bayon qilingan.',
    no_position: 'Kirishda oʻz fikringizni aniq ayting.',
    conclusion: 'Insho xulosa bilan tugaydi.',
    no_conclusion: 'Inshoni fikringizni takrorlovchi xulosa bilan yakunlang.',
    overview: 'Asosiy xususiyatlarning umumiy sharhi bor.',
    no_overview: 'Asosiy tendensiyalarning umumiy sharhini qoʻshing.',
    figures: 'Asosiy raqamlar keltirilgan.',
    no_figures: 'Tavsifni diagrammadagi raqamlar bilan asoslang.',
    paragraphs_ok: 'Xatboshilarga boʻlinishi aniq.',
    one_paragraph: 'Matnni xatboshilarga boʻling, har birida bitta asosiy fikr boʻlsin.',
    linkers_many: 'Fikrlar xilma-xil bogʻlovchi soʻzlar bilan bogʻlangan.',
    linkers_few: 'Koʻproq bogʻlovchi soʻzlardan foydalaning (however, as a result, for example).',
    linker_overused: 'Bitta bogʻlovchi soʻz juda koʻp takrorlangan; ularni almashtirib turing.',
    range_wide: 'Lugʻat boyligi xilma-xil.',
    range_narrow: 'Koʻp soʻzlar takrorlangan; sinonimlar va qayta ifodalashdan foydalaning.',
    long_words: 'Kamroq uchraydigan, aniq soʻzlar ishlatilgan.',
    spelling_clean: 'Imlo xatolari topilmadi.',
    spelling_errors: 'Belgilangan soʻzlarning imlosini tekshiring.',
    informal: 'Soʻzlashuv soʻzlarini akademik soʻzlar bilan almashtiring.',
    complex_many: 'Qoʻshma gaplar tez-tez ishlatilgan.',
    complex_few: 'Koʻproq qoʻshma gaplardan foydalaning (although, which, if).',
    passive: 'Majhul nisbat oʻrinli ishlatilgan.',
    grammar_clean: 'Grammatik va tinish belgisi xatolari topilmadi.',
    grammar_errors: 'Belgilangan grammatik va tinish belgisi xatolarini tuzating.',
    sentences_long: 'Gaplar oʻrtacha juda uzun; eng uzunlarini boʻling.',
    sentences_short: 'Gaplar juda qisqa; fikrlarni bogʻlovchi soʻzlar bilan birlashtiring.',
    not_english: 'Javobni ingliz tilida yozing.',
  },
  steps: {
    length_short:
      'Belgilangan vaqt ichida kerakli hajmda yozishni mashq qiling: 4–5 daqiqa reja, keyin matn.',
    no_position: 'Har bir Task 2 inshosida fikringizni kirishda ayting va xulosada takrorlang.',
    no_overview: 'Har bir Task 1 javobida kirishdan keyin “Overall, …” gapini yozing.',
    one_paragraph:
      'Yozishdan oldin xatboshilarni rejalashtiring: kirish, ikkita asosiy xatboshi, xulosa.',
    linkers_few: 'Oʻnta bogʻlovchi iborani yodlang va keyingi inshoda kamida beshtasini ishlating.',
    spelling_errors:
      'Xato yozadigan soʻzlaringiz roʻyxatini tuting va har birini toʻgʻri besh marta yozing.',
    informal: 'Belgilangan soʻzlashuv soʻzlarini rasmiy uslubda qayta yozing.',
    complex_few: 'Qisqa gaplarni although, which va because yordamida birlashtiring.',
    grammar_errors:
      'Inshoni faqat ega va kesim moslashuvi hamda artikllar uchun alohida qayta oʻqing.',
    range_narrow: 'Topshiriqdagi kalit soʻzlarni takrorlash oʻrniga qayta ifodalang.',
    no_conclusion: 'Har bir inshoni “In conclusion, …” bilan boshlanadigan xulosa bilan yakunlang.',
    not_english: 'Javobingizni ingliz tilida yozing.',
  },
  summary: {
    high: (name, band) => `${name}: kuchli natija, taxminan ${band} ball.`,
    mid: (name, band) =>
      `${name}: baʼzi kamchiliklari bor ishonchli natija, taxminan ${band} ball.`,
    low: (name, band) => `${name}: bu ustida ishlash kerak, taxminan ${band} ball.`,
  },
  criterion: {
    task_achievement: 'Topshiriqning bajarilishi',
    task_response: 'Topshiriqqa javob',
    coherence_cohesion: 'Izchillik va bogʻliqlik',
    lexical_resource: 'Lugʻat boyligi',
    grammatical_range_accuracy: 'Grammatik xilma-xillik va aniqlik',
  },
  focus: {
    task_achievement: 'Barcha asosiy xususiyatlarni umumiy sharh va raqamlar bilan yoritib bering.',
    task_response: 'Savolning har bir qismiga aniq va asoslangan fikr bilan javob bering.',
    coherence_cohesion:
      'Fikrlarni xilma-xil bogʻlovchilar bilan bogʻlangan aniq xatboshilarga joylang.',
    lexical_resource: 'Lugʻatingizni boyiting va soʻzlarni xatosiz yozing.',
    grammatical_range_accuracy: 'Koʻproq qoʻshma gaplar va kamroq grammatik xatolar.',
  },
  overall: (words, band) =>
    `${words} soʻzli javob, taxminiy bahosi ${band}. Bu baho matnning oʻlchanadigan belgilari (hajm, xatboshilar, bogʻlovchi soʻzlar, lugʻat xilma-xilligi va topilgan xatolar) asosidagi taxmin, imtihonchi bergan baho emas.`,
  rewriteWhy: 'Belgilangan tuzatishlar kiritilgan oʻsha gap.',
  defaultStep:
    'Haftasiga bitta inshoni imtihon sharoitida yozing va uni shu baho bilan solishtiring.',
};

const ALL: Record<Language, Texts> = { en, ru, uz };

export function textsFor(language: unknown): Texts {
  return language === 'ru' || language === 'uz' ? ALL[language] : en;
}
