// Listening of the General Training practice test: four recorded parts written for this
// application. The recordings and the transcript are generated from
// tools/recordings/general-1.json; every explanation quotes that script word for word, and every
// completion key is actually said.
import type { ListeningPart, ListeningSection, Option } from '../../package/types';

const CHOOSE_ONE = 'Choose the correct letter, A, B or C.';

function abc(a: string, b: string, c: string): Option[] {
  return [
    { key: 'A', text: a },
    { key: 'B', text: b },
    { key: 'C', text: c },
  ];
}

const part1: ListeningPart = {
  number: 1,
  title: 'Arranging a house move',
  audio: 'part1.ogg',
  instructions:
    'You will hear a telephone conversation between a woman who is moving house and an employee of a removals company.',
  groups: [
    {
      type: 'completion',
      instructions: 'Complete the form below.\n\nWrite ONE WORD AND/OR A NUMBER for each answer.',
      word_limit: 1,
      context: [
        '# Hartley Removals: quotation',
        '## Customer',
        'Name: Sophie {{1}}',
        'Moving from: a {{2}}-bedroom flat, Queen Street (second floor, lift)',
        'Moving to: 9 {{3}} Close, Wokingham',
        'Date of move: Saturday {{4}} March',
        '## Notes for the team',
        '- The {{5}} will have to be taken apart',
        '- Customer to apply to the {{6}} for a parking suspension',
        '## Extras',
        '- Packing of the kitchen only: £{{7}}',
        '- Boxes to be delivered on the {{8}} before the move',
        '- Insurance covers any single item up to £{{9}}',
        '- Heard about the company from a {{10}}',
      ].join('\n'),
      questions: [
        {
          number: 1,
          prompt: 'Name: Sophie ___',
          answer: ['Ashworth'],
          explanation: 'Sophie spells her surname: “A-S-H-W-O-R-T-H.”',
        },
        {
          number: 2,
          prompt: 'Moving from: a ___-bedroom flat',
          answer: ['2', 'two'],
          explanation:
            'The estate agent called it a three-bedroom flat, but Sophie says the third room is a box room: “So put down two bedrooms.”',
        },
        {
          number: 3,
          prompt: 'Moving to: 9 ___ Close, Wokingham',
          answer: ['Heron'],
          explanation: '“The address is 9 Heron Close. Heron like the bird: H-E-R-O-N.”',
        },
        {
          number: 4,
          prompt: 'Date of move: Saturday ___ March',
          answer: ['14', '14th', 'fourteenth'],
          explanation:
            "The 7th was the first date, but the buyers' mortgage problem moved it: “It's now Saturday the 14th.”",
        },
        {
          number: 5,
          prompt: 'The ___ will have to be taken apart.',
          answer: ['wardrobe'],
          explanation:
            "The sofa will go out in one piece: “The real problem is the wardrobe in the main bedroom. It's enormous, and I'm sure it'll have to be taken apart.”",
        },
        {
          number: 6,
          prompt: 'Customer to apply to the ___ for a parking suspension.',
          answer: ['council'],
          explanation: 'Gareth says: “You apply to the council for that, not to us”.',
        },
        {
          number: 7,
          prompt: 'Packing of the kitchen only: £___',
          answer: ['180', '£180'],
          explanation:
            'Full packing would be £320, but Sophie wants help only with the kitchen: “We can pack just the kitchen for you, which costs £180.”',
        },
        {
          number: 8,
          prompt: 'Boxes to be delivered on the ___ before the move.',
          answer: ['Wednesday'],
          explanation:
            "Boxes usually come on the Monday of the week, and Thursday's van is full: “The next one is on the Wednesday before your move, so we'll drop them off then.”",
        },
        {
          number: 9,
          prompt: 'Insurance covers any single item up to £___',
          answer: ['2,000', '2000', '£2,000', '£2000'],
          explanation:
            'The clock is worth about a thousand, but the cover is higher: “it covers any single item up to a value of £2,000.”',
        },
        {
          number: 10,
          prompt: 'Heard about the company from a ___',
          answer: ['neighbour', 'neighbor'],
          explanation:
            'Not the website or the vans: “But it was my neighbour who recommended you.”',
        },
      ],
    },
  ],
};

const part2: ListeningPart = {
  number: 2,
  title: 'A leisure centre reopens',
  audio: 'part2.ogg',
  instructions:
    'You will hear the manager of a leisure centre talking to local residents about the centre, which has just reopened after building work.',
  groups: [
    {
      type: 'single_choice',
      instructions: CHOOSE_ONE,
      options: abc('six months.', 'nine months.', 'almost a year.'),
      questions: [
        {
          number: 11,
          prompt: 'In the end, the leisure centre was closed for',
          answer: 'B',
          explanation:
            'Six months was the original plan, and “almost a year” refers to the swimming gala: “in the end we were closed for nine months.”',
        },
      ],
    },
    {
      type: 'single_choice',
      options: abc(
        'to reduce the building’s energy use.',
        'to make the building easier for disabled people to use.',
        'to provide space for new equipment.',
      ),
      questions: [
        {
          number: 12,
          prompt: 'The main reason for the building work was',
          answer: 'A',
          explanation:
            "The lift and wider doors “were added once the work was already under way”: “the main aim was to cut the building's energy use.”",
        },
      ],
    },
    {
      type: 'single_choice',
      options: abc(
        'a free swimming lesson.',
        'a reduced joining fee.',
        'a free fitness assessment.',
      ),
      questions: [
        {
          number: 13,
          prompt: 'People who become members before the end of the month will receive',
          answer: 'C',
          explanation:
            'The joining fee stays and the free lessons are for the holiday scheme: “anyone who joins before the end of this month gets a free fitness assessment with one of our instructors.”',
        },
      ],
    },
    {
      type: 'multi_choice',
      instructions: 'Choose TWO letters, A–E.',
      questions: [
        {
          numbers: [14, 15],
          prompt: 'Which TWO things must people who use the swimming pool now do?',
          options: [
            { key: 'A', text: 'wear a swimming cap' },
            { key: 'B', text: 'take a shower before swimming' },
            { key: 'C', text: 'book a lane before they arrive' },
            { key: 'D', text: 'leave their bags in a locker' },
            { key: 'E', text: 'pay to use a locker' },
          ],
          answer: ['B', 'C'],
          explanation:
            'B: “Everyone must still shower before entering the pool”. C: “for lane swimming you now have to book a lane in advance”. Caps “are no longer compulsory”, the lockers are “now free to use” and “small bags can go on the benches by the poolside.”',
        },
      ],
    },
    {
      type: 'matching',
      instructions:
        'What does the manager say about each of the following parts of the centre?\n\nChoose FIVE answers from the box and write the correct letter, A–G, next to Questions 16–20.',
      options: [
        { key: 'A', text: 'It has moved to a different floor.' },
        { key: 'B', text: 'It now opens earlier in the morning.' },
        { key: 'C', text: 'It no longer charges members.' },
        { key: 'D', text: 'It can only be booked online.' },
        { key: 'E', text: 'It is now larger than before.' },
        { key: 'F', text: 'It is closed until further notice.' },
        { key: 'G', text: 'It is only for adults.' },
      ],
      questions: [
        {
          number: 16,
          prompt: 'the gym',
          answer: 'A',
          explanation:
            "“The gym has moved up to the first floor”; it “isn't any bigger than before”.",
        },
        {
          number: 17,
          prompt: 'the learner pool',
          answer: 'E',
          explanation:
            "It is in the same place, “but it has been extended, so it's now twice the size it used to be.”",
        },
        {
          number: 18,
          prompt: 'the sports hall',
          answer: 'D',
          explanation: '“Courts in the sports hall can now only be booked online.”',
        },
        {
          number: 19,
          prompt: 'the café',
          answer: 'B',
          explanation:
            'It is still beside the main entrance, “but it now opens at seven in the morning, an hour earlier than before”.',
        },
        {
          number: 20,
          prompt: 'the crèche',
          answer: 'C',
          explanation:
            "It “used to cost three pounds a session. It's now free for members”. The sauna is the part for over-eighteens, and the climbing wall is the one that is closed.",
        },
      ],
    },
  ],
};

const part3: ListeningPart = {
  number: 3,
  title: 'Planning a work placement',
  audio: 'part3.ogg',
  instructions:
    'You will hear two students on an evening course in event management, Priya and Callum, talking to their tutor about their work placement.',
  groups: [
    {
      type: 'multi_choice',
      instructions: 'Choose TWO letters, A–E.',
      questions: [
        {
          numbers: [21, 22],
          prompt: 'Which TWO parts of the course so far do both students agree were useful?',
          options: [
            { key: 'A', text: 'the visit to a wedding venue' },
            { key: 'B', text: 'the online quizzes' },
            { key: 'C', text: 'the talk by a council officer' },
            { key: 'D', text: 'the budgeting workshop' },
            { key: 'E', text: 'the group project' },
          ],
          answer: ['A', 'C'],
          explanation:
            'A: Priya chooses “the visit to the wedding venue” and Callum says “I agree about the visit.” C: “The talk by the woman from the council was the best thing for me”, and Priya answers “Yes, that was good too.” Callum never has time for the quizzes, Priya “gave up halfway through” the spreadsheet, and the group project has been “hard work”.',
        },
      ],
    },
    {
      type: 'single_choice',
      instructions: CHOOSE_ONE,
      options: abc(
        'it is close to her home.',
        'she would like to work with food businesses.',
        'she will have more responsibility there.',
      ),
      questions: [
        {
          number: 23,
          prompt: 'Priya chose the placement at the food festival because',
          answer: 'C',
          explanation:
            "It is close, “but that wasn't really the reason”, and she is “not especially interested in food businesses”: “this one gives me far more responsibility.”",
        },
      ],
    },
    {
      type: 'single_choice',
      options: abc(
        'write in it every evening.',
        'include photographs.',
        'describe problems and how they were dealt with.',
      ),
      questions: [
        {
          number: 24,
          prompt: 'Martin says that in their placement diaries the students should',
          answer: 'C',
          explanation:
            "Writing every evening and adding photographs are things some students do, but “what I'll be looking for is what went wrong and what you did about it.”",
        },
      ],
    },
    {
      type: 'single_choice',
      options: abc(
        'working at weekends.',
        'dealing with members of the public.',
        'using the booking software.',
      ),
      questions: [
        {
          number: 25,
          prompt: 'What is Callum worried about?',
          answer: 'B',
          explanation:
            'He is used to weekend work and the software is “quite simple”: “What worries me is dealing with the public.”',
        },
      ],
    },
    {
      type: 'single_choice',
      options: abc(
        'meet the event organiser.',
        'read the health and safety plan.',
        'walk round the event site.',
      ),
      questions: [
        {
          number: 26,
          prompt: 'Before the placement starts, the students will',
          answer: 'C',
          explanation:
            "Martin says “Don't just read the health and safety plan. Go and walk round the site”, and Priya drops her idea of a meeting: “We'll both visit the site, then.”",
        },
      ],
    },
    {
      type: 'completion',
      instructions: 'Complete the notes below.\n\nWrite NO MORE THAN TWO WORDS for each answer.',
      word_limit: 2,
      context: [
        '# Final assignment: placement report',
        '- Begin with a {{27}} of the event’s target audience.',
        '- Compare the event with another event of the same {{28}}.',
        '- Attach {{29}} from the placement supervisor.',
        '- In the final week, give a ten-minute {{30}} about one lesson learned.',
      ].join('\n'),
      questions: [
        {
          number: 27,
          prompt: 'Begin with a ___ of the event’s target audience.',
          answer: ['profile'],
          explanation:
            "Describing what happened is only a small part: “The report must start with a profile of the event's target audience.”",
        },
        {
          number: 28,
          prompt: 'Compare the event with another event of the same ___.',
          answer: ['size'],
          explanation:
            'Not a famous national festival: “Choose another event of the same size, ideally one in this region”.',
        },
        {
          number: 29,
          prompt: 'Attach ___ from the placement supervisor.',
          answer: ['feedback'],
          explanation:
            '“You must attach feedback from your placement supervisor.” Letters of thanks from visitors should not be included.',
        },
        {
          number: 30,
          prompt: 'In the final week, give a ten-minute ___ about one lesson learned.',
          answer: ['presentation'],
          explanation:
            '“Each of you will also give a ten-minute presentation to the rest of the class, in the final week, about one lesson you learned.”',
        },
      ],
    },
  ],
};

const part4: ListeningPart = {
  number: 4,
  title: 'Helping hedgehogs in British gardens',
  audio: 'part4.ogg',
  instructions:
    'You will hear a talk given to a community gardening group about how to help hedgehogs.',
  groups: [
    {
      type: 'completion',
      instructions: 'Complete the notes below.\n\nWrite ONE WORD ONLY for each answer.',
      word_limit: 1,
      context: [
        '# Helping hedgehogs',
        '## The decline',
        '- Countryside numbers have fallen by about half since 2000.',
        '- The main cause is the loss of {{31}}.',
        '## How hedgehogs live',
        '- They travel up to 2 km a night to find food.',
        '- Main food: beetles, caterpillars and {{32}}.',
        '- The biggest barrier between gardens is the garden {{33}}.',
        '- A line of 13 cm holes is called a hedgehog {{34}}.',
        '## Feeding',
        '- Never give them {{35}}, which causes stomach problems.',
        '- Put out water and meat-based cat {{36}}.',
        '## Dangers',
        '- Slug {{37}} poison hedgehogs as well as slugs.',
        '- Every pond needs a {{38}} so that hedgehogs can climb out.',
        '- Check piles of leaves and branches before lighting a {{39}}.',
        '## A hedgehog in trouble',
        '- One seen out in the {{40}} is probably ill.',
      ].join('\n'),
      questions: [
        {
          number: 31,
          prompt: 'The main cause is the loss of ___.',
          answer: ['hedgerows'],
          explanation:
            'Pesticides and roads only “play a part”: “the main cause is the loss of hedgerows.”',
        },
        {
          number: 32,
          prompt: 'Main food: beetles, caterpillars and ___.',
          answer: ['earthworms'],
          explanation:
            'Slugs are only a small part of their diet: “Their main food is beetles, caterpillars and earthworms”.',
        },
        {
          number: 33,
          prompt: 'The biggest barrier between gardens is the garden ___.',
          answer: ['fence'],
          explanation:
            '“Walls are a problem, of course, but the real barrier is the garden fence.”',
        },
        {
          number: 34,
          prompt: 'A line of 13 cm holes is called a hedgehog ___.',
          answer: ['highway'],
          explanation: '“A line of these holes is known as a hedgehog highway”.',
        },
        {
          number: 35,
          prompt: 'Never give them ___, which causes stomach problems.',
          answer: ['milk'],
          explanation:
            "“never give them milk. Hedgehogs can't digest it properly, and it gives them stomach problems.” Bread is unhelpful, but for a different reason.",
        },
        {
          number: 36,
          prompt: 'Put out water and meat-based cat ___.',
          answer: ['food'],
          explanation: '“What they need is a shallow dish of water and some meat-based cat food”.',
        },
        {
          number: 37,
          prompt: 'Slug ___ poison hedgehogs as well as slugs.',
          answer: ['pellets'],
          explanation:
            '“The most obvious is slug pellets. They poison the slugs, and the hedgehogs that eat them”.',
        },
        {
          number: 38,
          prompt: 'Every pond needs a ___ so that hedgehogs can climb out.',
          answer: ['ramp'],
          explanation: '“every pond should have a ramp”.',
        },
        {
          number: 39,
          prompt: 'Check piles of leaves and branches before lighting a ___.',
          answer: ['bonfire'],
          explanation:
            '“Always check it carefully, or better still move it, before you light a bonfire.”',
        },
        {
          number: 40,
          prompt: 'One seen out in the ___ is probably ill.',
          answer: ['daytime'],
          explanation:
            "“A hedgehog that's out in the daytime is very probably ill, and it needs help quickly.”",
        },
      ],
    },
  ],
};

export const listening: ListeningSection = {
  minutes: 22,
  review_minutes: 2,
  parts: [part1, part2, part3, part4],
};
