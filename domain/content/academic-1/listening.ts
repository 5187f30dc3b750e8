// Listening of the built-in practice test: four recorded parts written for this application.
// The recordings and the transcript are generated from tools/recordings/dialogue.json; every
// explanation quotes that script word for word, and every completion key is actually said.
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
  title: 'Booking a bicycle repair',
  audio: 'part1.ogg',
  instructions:
    'You will hear a telephone conversation between a customer and an assistant at a cycle shop.',
  groups: [
    {
      type: 'completion',
      instructions:
        'Complete the form below.\n\nWrite NO MORE THAN TWO WORDS AND/OR A NUMBER for each answer.',
      word_limit: 2,
      context: [
        '# Kingfisher Cycles: repair booking',
        '## Customer',
        'Name: Maya {{1}}',
        'Mobile number: {{2}}',
        '## The bicycle',
        'Type of bike: {{3}}',
        '- the {{4}} slips when she rides uphill',
        '- a rattle comes from the front {{5}}',
        '## The booking',
        '- Full service: £{{6}}',
        '- Drop the bike off on {{7}}, before 9 am',
        '- Collect it from the {{8}} in Mill Lane, after 5 pm',
        '- Remove the {{9}} before bringing the bike in',
        '- 10% discount for members of a {{10}}',
      ].join('\n'),
      questions: [
        {
          number: 1,
          prompt: 'Name: Maya ___',
          answer: ['Thornbury'],
          explanation: 'Maya spells her surname: “T-H-O-R-N-B-U-R-Y.”',
        },
        {
          number: 2,
          prompt: 'Mobile number: ___',
          answer: ['07700 915482', '07700915482'],
          explanation:
            "Maya first gives the last digits in the wrong order, then corrects herself: “The last three digits are 482, so that's 07700 915482.”",
        },
        {
          number: 3,
          prompt: 'Type of bike: ___',
          answer: ['hybrid (bike)'],
          explanation:
            "Dan suggests a road bike, but Maya says “no. It's a hybrid. It has flat handlebars”.",
        },
        {
          number: 4,
          prompt: 'The ___ slips when she rides uphill.',
          answer: ['chain'],
          explanation:
            "Maya thinks it is the gears, but Dan says: “it's much more likely to be the chain. Once a chain has stretched, it slips under pressure, especially on hills.”",
        },
        {
          number: 5,
          prompt: 'A rattle comes from the front ___.',
          answer: ['mudguard', 'mud guard', 'mud-guard'],
          explanation:
            "Dan asks about the front light, but Maya has replaced it: “I think it's the mudguard. One of the little screws seems to be missing.”",
        },
        {
          number: 6,
          prompt: 'Full service: £___',
          answer: ['55', '£55', 'fifty-five', 'fifty five'],
          explanation:
            'The website still shows the old price of £50; Dan says: “It went up to £55 in January.”',
        },
        {
          number: 7,
          prompt: 'Drop the bike off on ___, before 9 am.',
          answer: ['Wednesday'],
          explanation:
            "The shop is closed on Mondays and Tuesday is full: “we have space on Wednesday. You'd need to bring it in before nine in the morning.”",
        },
        {
          number: 8,
          prompt: 'Collect it from the ___ in Mill Lane, after 5 pm.',
          answer: ['workshop'],
          explanation:
            'Not from the shop on the High Street: “Bikes that have had a full service are kept at our workshop, which is just round the corner in Mill Lane.”',
        },
        {
          number: 9,
          prompt: 'Remove the ___ before bringing the bike in.',
          answer: ['child seat'],
          explanation: 'The basket can stay: “please take the child seat off before you come in.”',
        },
        {
          number: 10,
          prompt: '10% discount for members of a ___',
          answer: ['cycling club'],
          explanation:
            'The health workers’ offer has finished, but “we do give ten percent off to anyone who belongs to a cycling club.”',
        },
      ],
    },
  ],
};

const part2: ListeningPart = {
  number: 2,
  title: 'A new riverside park',
  audio: 'part2.ogg',
  instructions:
    'You will hear a parks officer talking to local residents about a new park beside the river.',
  groups: [
    {
      type: 'single_choice',
      instructions: CHOOSE_ONE,
      options: abc('farmland.', 'a timber yard.', 'a boatyard.'),
      questions: [
        {
          number: 11,
          prompt: 'Before work on the park began, the land had most recently been used as',
          answer: 'B',
          explanation:
            'It was farmland only until the 1950s: “But for the sixty years before our project began, the site was a timber yard”.',
        },
      ],
    },
    {
      type: 'single_choice',
      options: abc('a lack of money.', 'heavy rain.', 'polluted soil.'),
      questions: [
        {
          number: 12,
          prompt: 'The opening of the park was delayed because of',
          answer: 'C',
          explanation:
            "The funding was agreed in full and the wet winter was allowed for: “The real cause of the delay was the ground itself: oil had leaked from the timber yard's machinery for years”.",
        },
      ],
    },
    {
      type: 'single_choice',
      options: abc(
        'Most of them were already growing on the site.',
        'They were chosen mainly to attract birds.',
        'They were grown from seeds collected locally.',
      ),
      questions: [
        {
          number: 13,
          prompt: 'What does the speaker say about the trees in the park?',
          answer: 'C',
          explanation:
            'Only a few willows were already there, and birds were not the reason: “we asked local primary schools to collect acorns and seeds from nearby woods”.',
        },
      ],
    },
    {
      type: 'single_choice',
      options: abc('at night.', 'on one day every week.', 'when the river is high.'),
      questions: [
        {
          number: 14,
          prompt: 'The park will be closed',
          answer: 'C',
          explanation:
            "The paths are lit at night and maintenance is done in the morning: “when the river reaches a certain level, we'll close the whole park until it drops.”",
        },
      ],
    },
    {
      type: 'single_choice',
      options: abc(
        'throughout the park from April to July.',
        'in the wetland area.',
        'in the children’s play area.',
      ),
      questions: [
        {
          number: 15,
          prompt: 'Dogs must be kept on a lead',
          answer: 'B',
          explanation:
            'The April-to-July plan was dropped, and dogs are not allowed in the play area at all: “The exception is the wetland area, where some species nest on the ground, so dogs must be on a lead there all year round.”',
        },
      ],
    },
    {
      type: 'single_choice',
      options: abc('leading guided walks', 'collecting litter', 'counting wildlife'),
      questions: [
        {
          number: 16,
          prompt: 'At the moment, the park most needs volunteers for',
          answer: 'C',
          explanation:
            'There are already enough walk leaders and the council collects litter: “What we really need now is help with our wildlife survey: counting birds, insects and plants every month”.',
        },
      ],
    },
    {
      type: 'matching',
      instructions:
        'Which facility will visitors find at each of the following places in the park?\n\nChoose FOUR answers from the box and write the correct letter, A–H, next to Questions 17–20.',
      options: [
        { key: 'A', text: 'bicycle hire' },
        { key: 'B', text: 'café' },
        { key: 'C', text: 'toilets' },
        { key: 'D', text: 'outdoor classroom' },
        { key: 'E', text: 'canoe hire' },
        { key: 'F', text: 'picnic area' },
        { key: 'G', text: 'viewing platform' },
        { key: 'H', text: 'information centre' },
      ],
      questions: [
        {
          number: 17,
          prompt: 'the old boathouse',
          answer: 'B',
          explanation:
            'Canoe hire was planned there, but “the water is too shallow, so the boathouse has become a café”.',
        },
        {
          number: 18,
          prompt: 'the island',
          answer: 'D',
          explanation:
            'A picnic area was suggested, but “the only building on it is an outdoor classroom for school groups.”',
        },
        {
          number: 19,
          prompt: 'the north gate',
          answer: 'A',
          explanation:
            "“That's where you'll find the bicycle hire.” The information centre is at the main entrance on the south side.",
        },
        {
          number: 20,
          prompt: 'the top of the hill',
          answer: 'G',
          explanation:
            "“At the top there's a viewing platform”; the toilets “are at the bottom of the hill, not at the top.”",
        },
      ],
    },
  ],
};

const part3: ListeningPart = {
  number: 3,
  title: 'A student research project',
  audio: 'part3.ogg',
  instructions:
    'You will hear two students, Hannah and Leo, talking to their tutor about a research project on food waste.',
  groups: [
    {
      type: 'multi_choice',
      instructions: 'Choose TWO letters, A–E.',
      questions: [
        {
          numbers: [21, 22],
          prompt: 'Which TWO problems with their pilot questionnaire do the students mention?',
          options: [
            { key: 'A', text: 'Too few students completed it.' },
            { key: 'B', text: 'Some questions could be understood in more than one way.' },
            { key: 'C', text: 'It took students too long to complete.' },
            { key: 'D', text: 'Most of the replies came from one hall of residence.' },
            { key: 'E', text: 'It was sent out at a bad time of year.' },
          ],
          answer: ['B', 'D'],
          explanation:
            "B: “people understood waste in different ways.” D: “nearly seventy of the eighty-five answers came from there.” Eighty-five replies were more than they needed, eight minutes “seems fine”, and the exam timing “didn't make much difference.”",
        },
      ],
    },
    {
      type: 'single_choice',
      instructions: CHOOSE_ONE,
      options: abc(
        'the cleaners were not willing to help.',
        'the results would not show who had thrown food away.',
        'it would take up too much of their time.',
      ),
      questions: [
        {
          number: 23,
          prompt: 'The students have decided not to weigh the kitchen bins because',
          answer: 'B',
          explanation:
            "The cleaners “were happy to help” and it “wasn't a question of time”: “the weight of a bin wouldn't tell us who threw the food away.”",
        },
      ],
    },
    {
      type: 'single_choice',
      options: abc(
        'Participants may waste less food than they normally do.',
        'Participants may refuse to share photographs for privacy reasons.',
        'Participants may forget to take photographs.',
      ),
      questions: [
        {
          number: 24,
          prompt: 'What is Dr Marsh’s main concern about the photo diaries?',
          answer: 'A',
          explanation:
            "Privacy is not a worry (“I don't think that's a serious problem”) and reminders deal with forgetting: “Your participants may waste less than usual simply because they're keeping a diary.”",
        },
      ],
    },
    {
      type: 'single_choice',
      options: abc(
        'by asking for volunteers in every hall.',
        'by choosing names at random from a list.',
        'by inviting students on their own course.',
      ),
      questions: [
        {
          number: 25,
          prompt: 'How will the students find participants for the main study?',
          answer: 'B',
          explanation:
            "Volunteers already care about the issue and their own course is “far too narrow”: “we'll pick forty names at random and invite them.”",
        },
      ],
    },
    {
      type: 'matching',
      instructions:
        'What does Dr Marsh say about each of the following sources?\n\nChoose FIVE answers from the box and write the correct letter, A–F, next to Questions 26–30.',
      options: [
        { key: 'A', text: 'It is too old to be useful.' },
        { key: 'B', text: 'It is based on a very small sample.' },
        { key: 'C', text: 'It was written for non-specialist readers.' },
        { key: 'D', text: 'Its findings disagree with other research.' },
        { key: 'E', text: 'It provides figures for comparison.' },
        { key: 'F', text: 'It studied people in another country.' },
      ],
      questions: [
        {
          number: 26,
          prompt: 'the government report',
          answer: 'E',
          explanation:
            'Leo thinks it may be too old, but Dr Marsh says: “It gives you useful figures to compare your own results with.”',
        },
        {
          number: 27,
          prompt: 'the supermarket survey',
          answer: 'F',
          explanation:
            'Its funding is “not my main concern”: “The survey was carried out in Sweden, where people shop and cook quite differently”.',
        },
        {
          number: 28,
          prompt: 'the article by Okafor',
          answer: 'B',
          explanation:
            "“it followed only twelve households, so you can't generalise much from it.”",
        },
        {
          number: 29,
          prompt: 'the magazine article',
          answer: 'C',
          explanation: '“it was written for the general public rather than for researchers.”',
        },
        {
          number: 30,
          prompt: 'the students’ union report',
          answer: 'D',
          explanation:
            'It claims students waste less than other adults, “which goes against almost every other study I know.”',
        },
      ],
    },
  ],
};

const part4: ListeningPart = {
  number: 4,
  title: 'How honeybees control heat',
  audio: 'part4.ogg',
  instructions:
    'You will hear a lecture about how honeybees control the temperature of their nest.',
  groups: [
    {
      type: 'completion',
      instructions: 'Complete the notes below.\n\nWrite ONE WORD ONLY for each answer.',
      word_limit: 1,
      context: [
        '# How honeybees control heat',
        '## Why temperature matters',
        '- The brood is kept at 33–36 °C, whatever the weather.',
        '- Bees raised slightly below this range have a poorer {{31}} as adults.',
        '## Producing heat',
        '- Bees disconnect their wings from their flight {{32}} and contract them rapidly.',
        '- Heater bees climb into empty {{33}} among the brood.',
        '- A heater bee must refuel with {{34}} about every 30 minutes.',
        '## Keeping cool',
        '- Fanning: air enters on one side of the {{35}} and leaves on the other.',
        '- Foragers bring back {{36}}, which cools the nest as it evaporates.',
        '- On hot evenings many bees hang outside the hive, which is called {{37}}.',
        '## Winter',
        '- Below about 14 °C the bees form a {{38}} around the queen.',
        '- The outer layer of bees works as {{39}}.',
        '## Heat as a weapon',
        '- Japanese honeybees surround an attacking hornet and heat it to about 46 °C.',
        '## Studying heat',
        '- Thermal {{40}} show the heat of individual bees without opening the hive.',
      ].join('\n'),
      questions: [
        {
          number: 31,
          prompt: 'Bees raised slightly below this range have a poorer ___ as adults.',
          answer: ['memory'],
          explanation:
            'Their wings were not deformed: “But here the main difference was in their memory.”',
        },
        {
          number: 32,
          prompt: 'Bees disconnect their wings from their flight ___ and contract them rapidly.',
          answer: ['muscles'],
          explanation:
            '“A bee can disconnect its wings from these muscles and then contract the muscles rapidly”.',
        },
        {
          number: 33,
          prompt: 'Heater bees climb into empty ___ among the brood.',
          answer: ['cells'],
          explanation: '“they climb into empty cells scattered among the brood”.',
        },
        {
          number: 34,
          prompt: 'A heater bee must refuel with ___ about every 30 minutes.',
          answer: ['honey'],
          explanation: "Pollen goes to the larvae: “the heater bee's fuel is honey”.",
        },
        {
          number: 35,
          prompt: 'Fanning: air enters on one side of the ___ and leaves on the other.',
          answer: ['entrance'],
          explanation: '“Air is drawn in on one side of the entrance and pushed out on the other”.',
        },
        {
          number: 36,
          prompt: 'Foragers bring back ___, which cools the nest as it evaporates.',
          answer: ['water'],
          explanation:
            'Not nectar: “Foragers stop collecting nectar and start bringing back water instead.”',
        },
        {
          number: 37,
          prompt: 'On hot evenings many bees hang outside the hive, which is called ___.',
          answer: ['bearding'],
          explanation:
            '“thousands of bees hanging in a large mass on the outside of the hive. This is known as bearding.”',
        },
        {
          number: 38,
          prompt: 'Below about 14 °C the bees form a ___ around the queen.',
          answer: ['cluster'],
          explanation:
            '“when the temperature falls below about fourteen degrees, they form a tight cluster around the queen.”',
        },
        {
          number: 39,
          prompt: 'The outer layer of bees works as ___.',
          answer: ['insulation'],
          explanation: '“the layer they form works as insulation, rather like a thick coat.”',
        },
        {
          number: 40,
          prompt: 'Thermal ___ show the heat of individual bees without opening the hive.',
          answer: ['cameras'],
          explanation:
            'Probes disturb the bees: “Today much of this research relies on thermal cameras, which record the heat of individual bees without opening the hive at all.”',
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
