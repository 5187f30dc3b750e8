// Reading of the General Training practice test: an everyday section of short adverts, a
// workplace section of a job advert and a staff guide, and one longer passage of general
// interest, all written for this application, with keys and the explanations shown in the
// practice answer review.
import type { QuestionGroup, ReadingPassage, ReadingSection } from '../../package/types';

function tfngRubric(passage: number): string {
  return [
    `Do the following statements agree with the information given in Reading Passage ${passage}?`,
    'Choose TRUE if the statement agrees with the information, FALSE if the statement contradicts the information, or NOT GIVEN if there is no information on this.',
  ].join('\n\n');
}

const YNNG_RUBRIC = [
  'Do the following statements agree with the views of the writer in Reading Passage 3?',
  'Choose YES if the statement agrees with the views of the writer, NO if the statement contradicts the views of the writer, or NOT GIVEN if it is impossible to say what the writer thinks about this.',
].join('\n\n');

// ---- Section 1: five adverts and the centre's booking terms ----

const classesText = [
  'A  Conversational Spanish for beginners. Tuesdays, 7–9 pm, for ten weeks from 23 September. This friendly course is for complete beginners who want to get by on holiday. Your tutor, Elena Ruiz, grew up in Spain and has taught adults for over fifteen years. You will need to buy the course book, which costs about £15. £95, or £60 for learners aged 60 and over. The course ends with an optional Spanish meal at a local restaurant (pay on the night).',
  'B  Upholstery for beginners. Six Saturday sessions, one a month, 10 am–4 pm. Give an old footstool or dining chair a new life. Bring a small item of furniture to work on; fabric can be bought from the tutor at cost, or you may bring your own. All tools are provided. Please bring a packed lunch; tea and coffee are provided. The group is limited to eight learners so that everyone gets plenty of help. This course is held at the Old Forge workshop, Mill Lane, where there is parking in the yard. £180, plus the cost of any fabric.',
  'C  Digital photography: getting off automatic. Wednesdays, 6.30–8.30 pm, for eight weeks. Learn what all those buttons do and take control of your pictures. You will need a camera that allows you to change its settings by hand; phone cameras are not suitable for this course. Two of the sessions are held outdoors, one in the town centre and one in Harbridge Park, whatever the weather, so please dress for it. £110. This course can only be booked online.',
  'D  Bread for everyone. Thursday evenings, 7–9.30 pm, for five weeks. From a simple white loaf to flatbreads and sourdough, you will take home everything you bake. All ingredients are included in the fee of £85, and aprons are provided. Please tell us about any food allergies when you book. The course is open to anyone aged 16 or over, but learners under 18 must be accompanied by an adult who is also enrolled.',
  'E  Emergency first aid at work. A one-day course on Friday 17 October, 9 am–4.30 pm. Learn how to deal with the most common emergencies until help arrives. Successful learners receive a certificate that is valid for three years and is recognised by most employers. The day ends with a short practical assessment. Wear comfortable clothes, as you will spend some time kneeling on the floor. Lunch is not provided, but there is a café on site. £120. Many employers will pay this fee, so ask your manager before you book.',
  'Booking and refunds. All courses take place at Harbridge Adult Learning Centre, Station Road, unless the advert says otherwise. Most courses can be booked at the centre’s reception or on our website. Learners who are unemployed may claim a 20% discount on any course except first aid. If we have to cancel a course, you will receive a full refund. If you cancel your place at least seven days before the first session, we will refund your fee minus an administration charge of £10; after that, no refund can be given.',
].join('\n\n');

const classesGroups: QuestionGroup[] = [
  {
    type: 'matching',
    instructions:
      'Look at the five adverts, A–E, in Reading Passage 1.\n\nFor which course are the following statements true? Choose the correct letter, A–E.\n\nNB You may use any letter more than once.',
    options: [
      { key: 'A', text: 'Conversational Spanish for beginners' },
      { key: 'B', text: 'Upholstery for beginners' },
      { key: 'C', text: 'Digital photography' },
      { key: 'D', text: 'Bread for everyone' },
      { key: 'E', text: 'Emergency first aid at work' },
    ],
    questions: [
      {
        number: 1,
        prompt: 'Older learners pay less for this course.',
        answer: 'A',
        explanation: 'Advert A: “£95, or £60 for learners aged 60 and over.”',
      },
      {
        number: 2,
        prompt: 'This course does not take place at the adult learning centre.',
        answer: 'B',
        explanation:
          'Advert B: “This course is held at the Old Forge workshop, Mill Lane”. Every other course takes place at the centre.',
      },
      {
        number: 3,
        prompt: 'Some lessons take place outside.',
        answer: 'C',
        explanation:
          'Advert C: “Two of the sessions are held outdoors, one in the town centre and one in Harbridge Park, whatever the weather”.',
      },
      {
        number: 4,
        prompt: 'A learner’s employer may pay for this course.',
        answer: 'E',
        explanation:
          'Advert E: “Many employers will pay this fee, so ask your manager before you book.”',
      },
      {
        number: 5,
        prompt: 'Everything learners use in class is included in the price.',
        answer: 'D',
        explanation:
          'Advert D: “All ingredients are included in the fee of £85, and aprons are provided.” Course A needs a course book and course B charges for fabric on top of its fee.',
      },
      {
        number: 6,
        prompt: 'The number of learners in each group is limited.',
        answer: 'B',
        explanation: 'Advert B: “The group is limited to eight learners”.',
      },
      {
        number: 7,
        prompt: 'Learners must be over a certain age to join this course.',
        answer: 'D',
        explanation: 'Advert D: “The course is open to anyone aged 16 or over”.',
      },
    ],
  },
  {
    type: 'tfng',
    instructions: tfngRubric(1),
    questions: [
      {
        number: 8,
        prompt: 'Every course can be booked at the centre’s reception.',
        answer: 'FALSE',
        explanation:
          'Booking and refunds: “Most courses can be booked at the centre’s reception”; advert C: “This course can only be booked online.”',
      },
      {
        number: 9,
        prompt: 'The Spanish tutor has many years of experience of teaching adults.',
        answer: 'TRUE',
        explanation: 'Advert A: “has taught adults for over fifteen years”.',
      },
      {
        number: 10,
        prompt: 'Upholstery learners have to buy their fabric from the tutor.',
        answer: 'FALSE',
        explanation:
          'Advert B: “fabric can be bought from the tutor at cost, or you may bring your own.”',
      },
      {
        number: 11,
        prompt: 'Most employers accept the first aid certificate.',
        answer: 'TRUE',
        explanation:
          'Advert E: “a certificate that is valid for three years and is recognised by most employers.”',
      },
      {
        number: 12,
        prompt: 'The bread-making course is usually fully booked.',
        answer: 'NOT GIVEN',
        explanation:
          'Advert D gives only the times, the fee and who may join (“Thursday evenings, 7–9.30 pm, for five weeks”); it says nothing about how popular the course is.',
      },
      {
        number: 13,
        prompt: 'Learners can park free of charge at the adult learning centre.',
        answer: 'NOT GIVEN',
        explanation:
          'Parking is mentioned only for the Old Forge: “where there is parking in the yard”. Nothing is said about parking in Station Road.',
      },
      {
        number: 14,
        prompt:
          'A learner who cancels a place a week before the course starts gets all of the fee back.',
        answer: 'FALSE',
        explanation:
          'Booking and refunds: “we will refund your fee minus an administration charge of £10”. Only a course cancelled by the centre gets “a full refund”.',
      },
    ],
  },
];

// ---- Section 2: a job advert and a staff guide ----

const workplaceText = [
  'Seasonal sales assistants wanted',
  'Greenway Garden Centres is looking for friendly and reliable people to join the team at our Harbridge store from March to September, our busiest months. You will help customers choose plants and garden products, keep the shop floor tidy, unload deliveries and work on the tills. You do not need any experience of gardening, as full training will be given, but you should enjoy working outdoors and be able to lift bags of compost weighing up to 25 kg.',
  'The positions are part-time, at between 16 and 24 hours a week, and all staff work at least two weekends in every month. The hourly rate is £12.10, rising to £12.60 once you have completed the probation period, which lasts six weeks. Staff receive a 20% discount on everything they buy in our stores, free hot drinks in the staff room and a uniform, including a waterproof jacket and safety boots.',
  'To apply, download an application form from our website and return it to the store manager, Janet Cole, by 14 February. Please note that we do not accept CVs. Interviews will be held in the last week of February and will include a short practical task on the shop floor.',
  'New staff guide: safety on the shop floor',
  'A  Before your first shift, you must complete our online safety course, which takes about forty minutes and ends with a short quiz. Your supervisor has a list of staff who have passed it and will not allow anyone else to start work, however busy the store is. If you do not have a computer at home, you can use the one in the staff room.',
  'B  Many of our products are heavier than they look. Never lift anything weighing more than 25 kg on your own: ask a colleague to help, or use one of the flat trolleys kept by the loading bay. When you do lift, keep your back straight and bend your knees. Large pots and paving slabs must only be moved with the forklift, which can be driven only by staff who hold a licence.',
  'C  Weedkillers, pest sprays and some fertilisers can be harmful if they touch your skin or are swallowed. Always wear the gloves provided when handling these products, even if the packaging looks undamaged. Leaking containers must be placed in the yellow spill box and reported at once. These products are kept in a locked cabinet, and only supervisors carry the key.',
  'D  Every accident must be written in the accident book, which is kept at the customer service desk, even if nobody seems to be hurt. Do this before the end of your shift, while the details are fresh in your mind. This applies to customers as well as staff. Our trained first aiders wear green badges; their names are also listed on the board in the staff room.',
  'E  In hot weather, outdoor plants should be watered before 10 am, when it is cooler, and staff working outside should take a short break in the shade every hour. Sun cream is available from your supervisor. In icy conditions, the outdoor sales area may be closed, and the paths will be gritted before the store opens.',
  'F  Many customers bring children, and dogs on leads are welcome. Keep the aisles clear of boxes and hoses so that nobody trips, and make sure that tools with sharp edges are displayed out of the reach of young children. If you see a child near the display ponds without an adult, stay with the child and call the customer service desk.',
].join('\n\n');

const workplaceGroups: QuestionGroup[] = [
  {
    type: 'completion',
    instructions:
      'Complete the sentences below.\n\nChoose NO MORE THAN TWO WORDS from the text for each answer.',
    word_limit: 2,
    questions: [
      {
        number: 15,
        prompt: 'The jobs last from March to September, which are the store’s ___.',
        answer: ['busiest months'],
        explanation: 'Advert: “from March to September, our busiest months.”',
      },
      {
        number: 16,
        prompt: 'Applicants must be able to lift heavy bags of ___.',
        answer: ['compost'],
        explanation: 'Advert: “be able to lift bags of compost weighing up to 25 kg.”',
      },
      {
        number: 17,
        prompt: 'Every member of staff works at least two ___ a month.',
        answer: ['weekends'],
        explanation: 'Advert: “all staff work at least two weekends in every month.”',
      },
      {
        number: 18,
        prompt: 'The hourly rate goes up after the ___.',
        answer: ['probation period'],
        explanation:
          'Advert: “£12.10, rising to £12.60 once you have completed the probation period”.',
      },
      {
        number: 19,
        prompt: 'Staff are given a ___ on everything they buy in the company’s stores.',
        answer: ['(20%) discount'],
        explanation: 'Advert: “Staff receive a 20% discount on everything they buy in our stores”.',
      },
      {
        number: 20,
        prompt: 'Completed application forms must be sent to the ___.',
        answer: ['(store) manager'],
        explanation:
          'Advert: “return it to the store manager, Janet Cole, by 14 February.” CVs are not accepted.',
      },
    ],
  },
  {
    type: 'matching',
    instructions:
      'The staff guide has six sections, A–F.\n\nChoose the correct heading for each section from the list of headings below.',
    options: [
      { key: 'i', text: 'Working in extreme weather' },
      { key: 'ii', text: 'A course to finish before starting work' },
      { key: 'iii', text: 'Dealing with customer complaints' },
      { key: 'iv', text: 'Protecting the youngest visitors' },
      { key: 'v', text: 'Moving heavy goods safely' },
      { key: 'vi', text: 'Keeping a written record of injuries' },
      { key: 'vii', text: 'Caring for the plants on display' },
      { key: 'viii', text: 'Handling products that could cause harm' },
    ],
    questions: [
      {
        number: 21,
        prompt: 'Section A',
        answer: 'ii',
        explanation:
          'Section A: “Before your first shift, you must complete our online safety course”.',
      },
      {
        number: 22,
        prompt: 'Section B',
        answer: 'v',
        explanation: 'Section B: “Never lift anything weighing more than 25 kg on your own”.',
      },
      {
        number: 23,
        prompt: 'Section C',
        answer: 'viii',
        explanation:
          'Section C: “Weedkillers, pest sprays and some fertilisers can be harmful if they touch your skin or are swallowed.”',
      },
      {
        number: 24,
        prompt: 'Section D',
        answer: 'vi',
        explanation:
          'Section D: “Every accident must be written in the accident book … even if nobody seems to be hurt.”',
      },
      {
        number: 25,
        prompt: 'Section E',
        answer: 'i',
        explanation:
          'Section E covers heat and ice: “In hot weather, outdoor plants should be watered before 10 am … In icy conditions, the outdoor sales area may be closed”.',
      },
      {
        number: 26,
        prompt: 'Section F',
        answer: 'iv',
        explanation:
          'Section F: “make sure that tools with sharp edges are displayed out of the reach of young children.” Plants are watered in section E only to keep them alive in the heat.',
      },
    ],
  },
];

// ---- Section 3: one longer passage ----

const lidosText = [
  'On a warm Saturday in July, the queue outside Hartwell Lido begins to form long before the gates open at seven. By mid-morning, every patch of grass around the fifty-metre pool is covered with towels, and the water is crowded with swimmers of every age. It is hard to believe that twenty years ago the pool was empty, its walls cracked and its changing rooms home only to pigeons. Hartwell is one of a growing number of Britain’s outdoor swimming pools, or lidos, that have been rescued from decay, and their story says a good deal about how our ideas of leisure have changed.',
  'Most of Britain’s lidos were built between the two world wars, when local councils were keen to improve the health of people living in crowded towns. Fresh air, sunshine and exercise were widely believed to protect against disease, and an open-air pool offered all three at a price that working families could afford. The name itself was borrowed from the Lido, a fashionable beach near Venice, and many of the new pools tried to live up to it, with elegant fountains, cafés and terraces for sunbathing. At their most popular, some lidos welcomed tens of thousands of visitors on a single hot weekend.',
  'Their decline was almost as rapid as their rise. From the 1960s onwards, cheap package holidays allowed many families to swim in warmer seas abroad, and councils began to build indoor leisure centres, which could be used all year round and were not at the mercy of the British summer. The old pools were expensive to run: they needed large numbers of lifeguards, their water was costly to treat, and their concrete and tiles suffered badly from frost. One by one they closed. Some were demolished and their sites sold for housing; others were simply filled in and grassed over. By the end of the century, only a small fraction of the original pools remained open.',
  'The revival, when it came, was led less by councils than by local people. At Hartwell, it began with a letter to the local newspaper from a retired teacher who had learned to swim at the lido as a child. Within a month, more than three hundred people had come to a public meeting, and a charity was formed to take over the site. The group spent eight years raising money, through grants, sponsored swims and thousands of small donations, before the pool reopened. Volunteers still sell tickets, run the café and plant the flower beds, and the charity, not the council, is responsible for the pool’s finances.',
  'Part of the explanation for this renewed enthusiasm is the popularity of cold-water swimming. Supporters claim that regular dips in unheated water improve mood, sleep and circulation. Scientists are more cautious: some small studies have found benefits, but it is not yet clear whether they come from the cold water itself or simply from exercise, fresh air and company. What is certain is that an outdoor pool offers something a leisure centre cannot. Swimmers talk of watching the sun rise over the water, or of swimming in light rain, with an enthusiasm that is rarely heard about indoor pools.',
  'Not all of the revived lidos rely on cold water, however. Several have installed solar panels or heat pumps, and some now open all year, keeping the water at a comfortable temperature even in January. This has widened their appeal to families and older swimmers, but it has also raised difficult questions. Heating a large body of water in the open air uses a great deal of energy, and critics argue that a winter lido is hard to justify at a time when we are all being asked to reduce our energy use. In my view, the answer depends on how the heat is produced. A pool warmed by the sun is one thing; a pool kept warm by burning gas is quite another.',
  'The greatest challenge for the rescued lidos is money. Most of them make a profit only in a warm summer, and a single wet August can leave a charity struggling to pay its bills. The most successful have found other ways to earn an income, from outdoor cinema evenings to wedding receptions and yoga classes by the water. Some purists complain that this turns a swimming pool into an events venue. I do not share their concern. A lido that hosts the occasional wedding but stays open is surely better than a lido that remains true to its original purpose and then closes for good.',
  'The lidos that survive today are not simply monuments to the past. They have become places where people of different ages and backgrounds meet on equal terms, in a way that is increasingly rare. Councils considering whether to save an old outdoor pool, or even build a new one, should look carefully at what the volunteers of Hartwell have achieved.',
].join('\n\n');

const lidosGroups: QuestionGroup[] = [
  {
    type: 'single_choice',
    instructions: 'Choose the correct letter, A, B, C or D.',
    options: [
      { key: 'A', text: 'to show how popular the pool has become again' },
      { key: 'B', text: 'to complain about the number of people at the pool' },
      { key: 'C', text: 'to explain why the pool opens so early' },
      { key: 'D', text: 'to compare the pool with others in Britain' },
    ],
    questions: [
      {
        number: 27,
        prompt: 'Why does the writer describe a Saturday in July at Hartwell Lido?',
        answer: 'A',
        explanation:
          'Paragraph 1: “the water is crowded with swimmers of every age. It is hard to believe that twenty years ago the pool was empty”.',
      },
    ],
  },
  {
    type: 'single_choice',
    options: [
      { key: 'A', text: 'to provide work for people who had none' },
      { key: 'B', text: 'to attract tourists from abroad' },
      { key: 'C', text: 'to make town dwellers healthier' },
      { key: 'D', text: 'to train people to become lifeguards' },
    ],
    questions: [
      {
        number: 28,
        prompt: 'According to the second paragraph, why did councils build lidos?',
        answer: 'C',
        explanation:
          'Paragraph 2: “local councils were keen to improve the health of people living in crowded towns.”',
      },
    ],
  },
  {
    type: 'single_choice',
    options: [
      { key: 'A', text: 'Fewer people in Britain learned to swim.' },
      { key: 'B', text: 'The pools cost a great deal to operate.' },
      { key: 'C', text: 'The water in the pools was found to be unsafe.' },
      { key: 'D', text: 'Councils needed the land for schools.' },
    ],
    questions: [
      {
        number: 29,
        prompt: 'Which reason for the closure of lidos is given in the third paragraph?',
        answer: 'B',
        explanation:
          'Paragraph 3: “The old pools were expensive to run: they needed large numbers of lifeguards, their water was costly to treat”.',
      },
    ],
  },
  {
    type: 'single_choice',
    options: [
      { key: 'A', text: 'The council agreed to pay for the repairs.' },
      { key: 'B', text: 'A local newspaper started a campaign to save it.' },
      { key: 'C', text: 'A retired teacher gave a large donation.' },
      { key: 'D', text: 'Volunteers now manage the pool’s money.' },
    ],
    questions: [
      {
        number: 30,
        prompt: 'Which of the following is true of the rescue of Hartwell Lido?',
        answer: 'D',
        explanation:
          'Paragraph 4: “the charity, not the council, is responsible for the pool’s finances.” The newspaper only printed a letter, and the money came from “grants, sponsored swims and thousands of small donations”.',
      },
    ],
  },
  {
    type: 'ynng',
    instructions: YNNG_RUBRIC,
    questions: [
      {
        number: 31,
        prompt: 'Scientists have proved that cold water improves people’s sleep.',
        answer: 'NO',
        explanation:
          'Paragraph 5: “Scientists are more cautious … it is not yet clear whether they come from the cold water itself”.',
      },
      {
        number: 32,
        prompt: 'Outdoor pools offer experiences that indoor pools cannot.',
        answer: 'YES',
        explanation:
          'Paragraph 5: “What is certain is that an outdoor pool offers something a leisure centre cannot.”',
      },
      {
        number: 33,
        prompt: 'Whether heating a lido in winter is acceptable depends on the source of the heat.',
        answer: 'YES',
        explanation: 'Paragraph 6: “In my view, the answer depends on how the heat is produced.”',
      },
      {
        number: 34,
        prompt: 'Lidos should not be used for events other than swimming.',
        answer: 'NO',
        explanation:
          'Paragraph 7: “Some purists complain that this turns a swimming pool into an events venue. I do not share their concern.”',
      },
      {
        number: 35,
        prompt: 'Hartwell Lido charges lower prices than most other lidos.',
        answer: 'NOT GIVEN',
        explanation:
          'Money is discussed only in general terms (“Most of them make a profit only in a warm summer”); the price of a swim at Hartwell or anywhere else is never mentioned.',
      },
    ],
  },
  {
    type: 'completion',
    instructions:
      'Complete the summary below.\n\nChoose ONE WORD ONLY from the passage for each answer.',
    word_limit: 1,
    context: [
      '# The rise, fall and revival of the lido',
      'The name ‘lido’ comes from a {{36}} near Venice. In the 1960s, lidos began to lose visitors to indoor leisure centres, and their concrete and tiles were damaged by {{37}}. Many were closed, and some sites were sold for {{38}}. Today, some lidos use solar panels or heat {{39}} to warm the water, and many earn extra {{40}} from events such as cinema evenings.',
    ].join('\n'),
    questions: [
      {
        number: 36,
        prompt: 'The name ‘lido’ comes from a ___ near Venice.',
        answer: ['beach'],
        explanation:
          'Paragraph 2: “The name itself was borrowed from the Lido, a fashionable beach near Venice”.',
      },
      {
        number: 37,
        prompt: 'Their concrete and tiles were damaged by ___.',
        answer: ['frost'],
        explanation: 'Paragraph 3: “their concrete and tiles suffered badly from frost.”',
      },
      {
        number: 38,
        prompt: 'Some sites were sold for ___.',
        answer: ['housing'],
        explanation: 'Paragraph 3: “Some were demolished and their sites sold for housing”.',
      },
      {
        number: 39,
        prompt: 'Some lidos use solar panels or heat ___ to warm the water.',
        answer: ['pumps'],
        explanation: 'Paragraph 6: “Several have installed solar panels or heat pumps”.',
      },
      {
        number: 40,
        prompt: 'Many lidos earn extra ___ from events such as cinema evenings.',
        answer: ['income'],
        explanation:
          'Paragraph 7: “The most successful have found other ways to earn an income, from outdoor cinema evenings to wedding receptions”.',
      },
    ],
  },
];

const passages: ReadingPassage[] = [
  { number: 1, title: 'Evening classes this autumn', text: classesText, groups: classesGroups },
  {
    number: 2,
    title: 'Working at Greenway Garden Centres',
    text: workplaceText,
    groups: workplaceGroups,
  },
  { number: 3, title: 'Britain’s lidos: a second life', text: lidosText, groups: lidosGroups },
];

export const reading: ReadingSection = { minutes: 60, passages };
