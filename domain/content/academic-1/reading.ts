// Reading of the built-in practice test: three passages written for this application, with
// their questions, keys and the explanations shown in the practice answer review.
import type { QuestionGroup, ReadingPassage, ReadingSection } from '../../package/types';

const TFNG_RUBRIC = [
  'Do the following statements agree with the information given in Reading Passage 1?',
  'Choose TRUE if the statement agrees with the information, FALSE if the statement contradicts the information, or NOT GIVEN if there is no information on this.',
].join('\n\n');

const YNNG_RUBRIC = [
  'Do the following statements agree with the claims of the writer in Reading Passage 3?',
  'Choose YES if the statement agrees with the claims of the writer, NO if the statement contradicts the claims of the writer, or NOT GIVEN if it is impossible to say what the writer thinks about this.',
].join('\n\n');

// ---- Passage 1 ----

const pencilText = [
  'Few everyday objects are as modest as the pencil. It is cheap, it needs no electricity, it writes upside down and in freezing temperatures, and when it wears down it can simply be sharpened again. Yet the familiar wooden stick with its painted coat and its eraser is the product of several centuries of accident, invention and rivalry between nations, and almost every part of it has a story of its own.',
  'The story begins in the middle of the sixteenth century in Borrowdale, a remote valley in the north-west of England. According to local tradition, a violent storm brought down a number of trees, and among their roots people noticed a soft, shiny black substance unlike anything they had seen before. Shepherds were the first to find a use for it: it left a clear dark mark on the wool of their animals, allowing each farmer to identify his own flock. Because the substance looked and behaved rather like lead, it was given the name ‘plumbago’, from the Latin word for lead ore. People still talk about the ‘lead’ of a pencil, although pencils have never contained any. Not until 1789, when chemists had shown it to be a form of carbon, was the material named graphite, from a Greek verb meaning ‘to write’.',
  'The Borrowdale deposit turned out to be remarkably pure – so pure that it could be sawn into thin sticks and used without any further treatment. For some two hundred years no source of comparable quality was found anywhere else in Europe. Graphite soon acquired uses far more valuable than marking sheep. Because it withstands very high temperatures, it was used to line the moulds in which cannonballs were cast, which produced smoother and rounder shot. The mine thus became a matter of national importance. The Crown took control of it and allowed it to be worked only for short periods, partly to keep prices high; armed guards searched the miners as they left at the end of each shift; and in 1752 Parliament made the theft of graphite a serious criminal offence.',
  'The earliest pencils were little more than pieces of graphite wrapped in string or sheepskin to keep the writer’s fingers clean. A wooden casing appears to have been an Italian idea: around 1560 a married couple, Simonio and Lyndiana Bernacotti, made what may have been the first wooden holders by hollowing out sticks of juniper. English craftsmen later developed a simpler technique, cutting a groove into a flat strip of wood, pressing a length of graphite into it and gluing a second strip on top. This basic design – two halves of wood enclosing a core – is still how pencils are assembled today.',
  'Outside England, pencil makers had to make do with inferior graphite. In Nuremberg, the centre of the German pencil trade, manufacturers ground impure graphite into powder and bound it with sulphur and other substances, but the results were brittle and tended to scratch the paper. The decisive breakthrough came from France. In the 1790s, when war with Britain cut France off from English graphite, the government asked Nicolas-Jacques Conté, an engineer and painter, to find an alternative. Conté’s solution was to mix powdered graphite with clay and water, shape the paste into thin rods and fire them in a kiln. His process had one great advantage over the natural material: by changing the proportion of clay, the manufacturer could control how hard the core was. More clay produced a harder core that left a pale grey line; less clay produced a softer core and a darker line. Almost all pencils are still made in this way, and the letters printed on them reflect Conté’s discovery: H stands for hard and B for black, with HB in the middle of the scale.',
  'Other features were added later. Before the 1770s, people who wanted to remove pencil marks used pieces of bread; the discovery that natural rubber did the job better gave the material its English name. In 1858 an American stationer, Hymen Lipman, was granted a patent for a pencil with an eraser fixed to one end, but the patent was later declared invalid on the grounds that he had merely combined two objects that already existed. The six-sided shape of most pencils is practical: it stops the pencil rolling off a sloping desk. The colour, by contrast, began as a marketing decision. In the 1890s an Austrian company launched an expensive pencil painted yellow, a colour then associated with China, which was believed to produce the finest graphite. The pencil sold well, competitors copied its colour, and in North America yellow is still the colour most people picture when they think of a pencil.',
  'Modern factories turn out well over ten billion pencils a year, most of them cased in cedar, a wood that is soft enough to sharpen easily and rarely splits. Despite the spread of computers and tablets, demand has remained surprisingly steady. Artists value the range of tones a pencil can produce, carpenters and engineers rely on marks that can be rubbed out and do not run in the rain, and in many countries children still learn to write with pencils before they are trusted with ink. The combination of simplicity and reliability that made the pencil a success seems likely to keep it in our pockets and drawers for a long time to come.',
].join('\n\n');

const pencilGroups: QuestionGroup[] = [
  {
    type: 'completion',
    instructions:
      'Complete the notes below.\n\nChoose ONE WORD ONLY from the passage for each answer.',
    word_limit: 1,
    context: [
      '# The early history of the pencil',
      '## Graphite in England',
      '- discovered in Borrowdale after a {{1}} brought down some trees',
      '- first used by {{2}} to mark their animals',
      '- called ‘plumbago’ because it was thought to be a kind of {{3}}',
      '- used in moulds for making {{4}}, so the mine was closely guarded',
      '## Early pencils',
      '- graphite wrapped in string or {{5}}',
      '- Italian wooden holders made from {{6}}',
      '## Conté’s method',
      '- powdered graphite mixed with {{7}} and water, then fired in a kiln',
    ].join('\n'),
    questions: [
      {
        number: 1,
        prompt: 'Graphite was discovered in Borrowdale after a ___ brought down some trees.',
        answer: ['storm'],
        explanation:
          'Paragraph 2: “a violent storm brought down a number of trees, and among their roots people noticed a soft, shiny black substance”.',
      },
      {
        number: 2,
        prompt: 'Graphite was first used by ___ to mark their animals.',
        answer: ['shepherds'],
        explanation:
          'Paragraph 2: “Shepherds were the first to find a use for it: it left a clear dark mark on the wool of their animals”.',
      },
      {
        number: 3,
        prompt: 'It was called ‘plumbago’ because it was thought to be a kind of ___.',
        answer: ['lead'],
        explanation:
          'Paragraph 2: “Because the substance looked and behaved rather like lead, it was given the name ‘plumbago’, from the Latin word for lead ore.”',
      },
      {
        number: 4,
        prompt: 'Graphite was used in moulds for making ___, so the mine was closely guarded.',
        answer: ['cannonballs', 'shot'],
        explanation:
          'Paragraph 3: “it was used to line the moulds in which cannonballs were cast, which produced smoother and rounder shot. The mine thus became a matter of national importance.”',
      },
      {
        number: 5,
        prompt: 'The earliest pencils were graphite wrapped in string or ___.',
        answer: ['sheepskin'],
        explanation:
          'Paragraph 4: “pieces of graphite wrapped in string or sheepskin to keep the writer’s fingers clean”.',
      },
      {
        number: 6,
        prompt: 'The Italian wooden holders were made from ___.',
        answer: ['juniper'],
        explanation:
          'Paragraph 4: “made what may have been the first wooden holders by hollowing out sticks of juniper”.',
      },
      {
        number: 7,
        prompt:
          'In Conté’s method, powdered graphite was mixed with ___ and water, then fired in a kiln.',
        answer: ['clay'],
        explanation:
          'Paragraph 5: “Conté’s solution was to mix powdered graphite with clay and water, shape the paste into thin rods and fire them in a kiln.”',
      },
    ],
  },
  {
    type: 'tfng',
    instructions: TFNG_RUBRIC,
    questions: [
      {
        number: 8,
        prompt: 'The graphite from Borrowdale had to be processed before it could be used.',
        answer: 'FALSE',
        explanation:
          'Paragraph 3: “it could be sawn into thin sticks and used without any further treatment”.',
      },
      {
        number: 9,
        prompt: 'Miners at Borrowdale were searched when they finished work.',
        answer: 'TRUE',
        explanation:
          'Paragraph 3: “armed guards searched the miners as they left at the end of each shift”.',
      },
      {
        number: 10,
        prompt: 'Conté received a large payment from the French government for his invention.',
        answer: 'NOT GIVEN',
        explanation:
          'Paragraph 5 says only that “the government asked Nicolas-Jacques Conté … to find an alternative”; nothing is said about any payment.',
      },
      {
        number: 11,
        prompt: 'A pencil core that contains more clay produces a darker line.',
        answer: 'FALSE',
        explanation:
          'Paragraph 5: “More clay produced a harder core that left a pale grey line; less clay produced a softer core and a darker line.”',
      },
      {
        number: 12,
        prompt: 'Hymen Lipman lost his patent because his idea was not considered original.',
        answer: 'TRUE',
        explanation:
          'Paragraph 6: “the patent was later declared invalid on the grounds that he had merely combined two objects that already existed”.',
      },
      {
        number: 13,
        prompt: 'Yellow is the most common colour for pencils sold in Europe today.',
        answer: 'NOT GIVEN',
        explanation:
          'Paragraph 6 mentions only North America: “in North America yellow is still the colour most people picture”; Europe is not mentioned.',
      },
    ],
  },
];

// ---- Passage 2 ----

const citiesText = [
  'A  Architects and planners have long described parks as the ‘lungs’ of a city, a phrase that dates from the crowded industrial towns of the nineteenth century. For most of the twentieth century the expression was little more than a figure of speech. Today, however, it is being taken increasingly literally. As summers grow hotter and concern about air quality rises, researchers have begun to study how air actually moves through streets, squares and open spaces, and to ask whether cities can be designed so that fresh air flows in while heat and pollution flow out. A city that manages this, they say, is a city that breathes.',
  'B  The need is greatest in summer. Built-up areas are usually warmer than the surrounding countryside, a difference known as the urban heat island effect. Part of the explanation lies in the materials from which cities are made: asphalt, brick and concrete absorb the sun’s energy during the day and release it slowly after sunset, so that the contrast with rural areas is often greatest not in the afternoon but in the middle of the night. Engines, air-conditioning units and factories add further heat, while the scarcity of soil and plants means that little water evaporates to cool the air. In large cities the night-time difference can reach several degrees, and it matters: during a heatwave, it is the lack of relief at night that places the greatest strain on the health of elderly people.',
  'C  How air moves through a city depends to a great extent on the shape of its streets. When a street is narrow and lined with tall buildings on both sides – a form that specialists call a ‘street canyon’ – wind blowing across the rooftops tends to set up a slow, circular eddy inside it instead of sweeping through. Exhaust fumes released at ground level can become trapped in this eddy, and measurements in such streets have recorded pollution levels several times higher than those on nearby open roads. The direction of a street matters too. Streets that run parallel to the prevailing wind act as channels through which air passes freely, while those at right angles to it are largely sheltered. For this reason, some climate scientists argue that the layout of a new district should be tested against local wind records before any construction begins.',
  'D  The best-known example of a city organised around its air is Stuttgart in southern Germany. The city lies in a deep basin surrounded by wooded hills, so on calm days its air tends to stagnate. For several decades the city has employed its own climate specialists. Their most influential work concerns the night. As the hillsides cool after dark, cold air slides down the slopes towards the centre like water, and if its path is clear it replaces the warm, polluted air of the valley floor. Planning rules have therefore kept many slopes and side valleys free of large buildings, and certain roads and parks have been widened so that the descending air can reach as far into the city as possible. Visitors may notice nothing unusual, but much of the city’s layout reflects the direction in which cold air flows.',
  'E  Vegetation is the most obvious tool available to planners, and trees in particular cool their surroundings in two ways: their leaves provide shade, and the water that evaporates from them draws heat from the air. Streets with mature trees can be several degrees cooler at pavement level than similar streets without them. Yet trees are not a simple solution. In a narrow street canyon, a dense row of trees whose branches meet above the road can act like a lid, reducing the exchange of air between the street and the sky and keeping exhaust fumes close to pedestrians. Researchers now advise that in busy narrow streets, low hedges, which filter pollution near its source, may be more effective than tall trees, which are better suited to wide avenues and parks.',
  'F  Judging the success of such measures is far from straightforward. A park may be cooler than the streets around it, but it is much harder to establish how far its influence extends, since the effect depends on the weather, the time of day and the buildings nearby. Planners therefore rely heavily on computer models that simulate the flow of air and heat through a district. These models have improved greatly, but they require detailed information about every building and surface, and small errors in that information can produce misleading results. Partly for this reason, city councils have sometimes been reluctant to fund ventilation projects whose benefits cannot be demonstrated in advance as convincingly as those of, say, a new bus route.',
  'G  Some cities are trying to close this gap by enlisting the help of their residents. In a number of European and Asian cities, volunteers have attached small temperature and air-quality sensors to bicycles, balconies and school buildings, producing thousands of readings that no official network could afford to collect. These readings are less precise than those from professional instruments, but their sheer quantity reveals patterns – hot spots around car parks, for instance, or cool air gathering along a riverbank – that would otherwise go unnoticed. A city that breathes, it seems, may depend not only on engineers and architects but also on the people who live in it.',
].join('\n\n');

const citiesGroups: QuestionGroup[] = [
  {
    type: 'matching',
    instructions:
      'Reading Passage 2 has seven paragraphs, A–G.\n\nChoose the correct heading for each paragraph from the list of headings below.',
    options: [
      { key: 'i', text: 'The difficulty of showing that improvements are worthwhile' },
      { key: 'ii', text: 'Why built-up areas stay warm after dark' },
      { key: 'iii', text: 'A plan to remove traffic from city centres' },
      { key: 'iv', text: 'An old expression that is now understood literally' },
      { key: 'v', text: 'Local people as a new source of information' },
      { key: 'vi', text: 'The effect of a street’s shape and direction' },
      { key: 'vii', text: 'A natural solution that does not always help' },
      { key: 'viii', text: 'A city planned around the movement of air at night' },
      { key: 'ix', text: 'The health risks of summer air pollution' },
    ],
    questions: [
      {
        number: 14,
        prompt: 'Paragraph A',
        answer: 'iv',
        explanation:
          'Paragraph A: “For most of the twentieth century the expression was little more than a figure of speech. Today, however, it is being taken increasingly literally.”',
      },
      {
        number: 15,
        prompt: 'Paragraph B',
        answer: 'ii',
        explanation:
          'Paragraph B: “asphalt, brick and concrete absorb the sun’s energy during the day and release it slowly after sunset, so that the contrast with rural areas is often greatest … in the middle of the night”.',
      },
      {
        number: 16,
        prompt: 'Paragraph C',
        answer: 'vi',
        explanation:
          'Paragraph C: “How air moves through a city depends to a great extent on the shape of its streets … The direction of a street matters too.”',
      },
      {
        number: 17,
        prompt: 'Paragraph D',
        answer: 'viii',
        explanation:
          'Paragraph D: “Their most influential work concerns the night … much of the city’s layout reflects the direction in which cold air flows.”',
      },
      {
        number: 18,
        prompt: 'Paragraph E',
        answer: 'vii',
        explanation:
          'Paragraph E: “Vegetation is the most obvious tool available to planners … Yet trees are not a simple solution.”',
      },
      {
        number: 19,
        prompt: 'Paragraph F',
        answer: 'i',
        explanation:
          'Paragraph F: “Judging the success of such measures is far from straightforward … projects whose benefits cannot be demonstrated in advance”.',
      },
      {
        number: 20,
        prompt: 'Paragraph G',
        answer: 'v',
        explanation:
          'Paragraph G: “volunteers have attached small temperature and air-quality sensors … producing thousands of readings that no official network could afford to collect”.',
      },
    ],
  },
  {
    type: 'matching',
    instructions: 'Complete each sentence with the correct ending, A–G, below.',
    options: [
      { key: 'A', text: 'can cause the wind to circle instead of passing through.' },
      { key: 'B', text: 'absorb much of the rain that falls on the city.' },
      { key: 'C', text: 'give off the heat they have stored slowly after dark.' },
      { key: 'D', text: 'lower the temperature of the street by several degrees.' },
      { key: 'E', text: 'let air flow along them with little obstruction.' },
      { key: 'F', text: 'are protected from most of the wind.' },
      { key: 'G', text: 'may reduce pollution close to where it is released.' },
    ],
    questions: [
      {
        number: 21,
        prompt: 'Many of the materials used to build cities',
        answer: 'C',
        explanation:
          'Paragraph B: “asphalt, brick and concrete absorb the sun’s energy during the day and release it slowly after sunset”.',
      },
      {
        number: 22,
        prompt: 'Tall buildings on both sides of a narrow street',
        answer: 'A',
        explanation:
          'Paragraph C: “wind blowing across the rooftops tends to set up a slow, circular eddy inside it instead of sweeping through”.',
      },
      {
        number: 23,
        prompt: 'Streets that run in the same direction as the prevailing wind',
        answer: 'E',
        explanation:
          'Paragraph C: “Streets that run parallel to the prevailing wind act as channels through which air passes freely”.',
      },
      {
        number: 24,
        prompt: 'Low hedges in busy narrow streets',
        answer: 'G',
        explanation:
          'Paragraph E: “low hedges, which filter pollution near its source, may be more effective than tall trees”.',
      },
    ],
  },
  {
    type: 'single_choice',
    instructions: 'Choose the correct letter, A, B or C.',
    options: [
      { key: 'A', text: 'It has a large number of factories near its centre.' },
      { key: 'B', text: 'It is surrounded by hills.' },
      { key: 'C', text: 'Its slopes are covered with large buildings.' },
    ],
    questions: [
      {
        number: 25,
        prompt:
          'According to paragraph D, why does the air in Stuttgart tend to stagnate on calm days?',
        answer: 'B',
        explanation:
          'Paragraph D: “The city lies in a deep basin surrounded by wooded hills, so on calm days its air tends to stagnate.”',
      },
    ],
  },
  {
    type: 'single_choice',
    options: [
      { key: 'A', text: 'They are now accurate enough to replace measurements.' },
      { key: 'B', text: 'They depend on very detailed information.' },
      { key: 'C', text: 'They are too expensive for most city councils.' },
    ],
    questions: [
      {
        number: 26,
        prompt: 'What does the writer say about computer models in paragraph F?',
        answer: 'B',
        explanation:
          'Paragraph F: “they require detailed information about every building and surface, and small errors in that information can produce misleading results”.',
      },
    ],
  },
];

// ---- Passage 3 ----

const boredomText = [
  'Boredom has a poor reputation. It is blamed for everything from vandalism and overeating to mistakes in the workplace, and most of us go to considerable lengths to avoid it. In one much-discussed experiment, volunteers were asked to sit alone in a bare room for fifteen minutes with nothing to do but think. The only distraction available was a button that gave them a mild electric shock – a shock that each of them had earlier said they would pay money to avoid. Yet many of the participants, including a clear majority of the men, pressed the button at least once rather than remain alone with their thoughts. It would be easy to conclude that boredom is simply an unpleasant state to be escaped by any means available. A growing number of psychologists, however, believe that this conclusion is mistaken, and that boredom, like other uncomfortable feelings, exists for a reason.',
  'Part of the difficulty is that boredom is harder to define than it first appears. It is not the same as having nothing to do: a passenger waiting for a delayed train may be bored, but so may an employee performing a demanding task that seems pointless. Most current definitions describe it as the uncomfortable experience of wanting to be engaged in satisfying activity but being unable to achieve it. Crucially, this distinguishes boredom from relaxation, in which a lack of activity is experienced as pleasant. The bored person is not resting; they are searching, often restlessly, for something that will hold their attention.',
  'Seen in this way, boredom begins to look less like a defect and more like a signal. Just as pain warns us that our body is being harmed and hunger tells us that we need food, boredom may be informing us that our current activity is no longer worth our time and that we should look for something more rewarding. Supporters of this view point out that a creature that never became bored would have little reason to explore its surroundings or to learn new skills; it might repeat a familiar but unproductive routine indefinitely. On this account, the discomfort of boredom is precisely what makes it useful. If the feeling were pleasant, it would not push us to change what we are doing.',
  'The idea that has attracted most public attention, however, is that boredom makes people more creative. In a frequently cited study published in 2014, participants who had first spent a quarter of an hour copying numbers from a telephone directory were then asked to think of as many uses as possible for a pair of plastic cups. They came up with more ideas than participants who had not done the dull task beforehand, and those who had merely read the numbers, rather than copying them, did better still – apparently because reading left even more room for the mind to wander. Findings of this kind have been enthusiastically taken up by commentators and parents who argue that children need more unstructured, even tedious, time.',
  'I am less convinced than many of their admirers that such results justify deliberately making life duller. Laboratory studies of this kind usually involve small groups of university students, and the tasks used to measure creativity are far removed from the sustained effort of writing a novel or designing a bridge. More importantly, boredom does not lead in only one direction. The same restlessness that can send the mind wandering towards new ideas can equally drive people towards risky or harmful behaviour; studies of drivers, for example, suggest that long, monotonous roads are associated with more lapses of attention, not fewer. Whether boredom proves useful seems to depend less on the feeling itself than on what a person does in response to it.',
  'This is where modern technology may be changing matters. Until recently, a bored person had little choice but to tolerate the feeling until it passed or to find something else to do. Today, the smartphone offers instant relief: a few seconds at a bus stop are enough to prompt most people to check their messages or scroll through the news. The trouble, in my view, is not that these distractions are harmful in themselves, but that they remove the signal before it has done its work. If boredom is telling us that our situation needs to change, reaching for a phone silences the message without answering it, and the underlying dissatisfaction – with a job, a course of study or a way of spending our evenings – remains exactly where it was.',
  'None of this means that boredom should be welcomed, still less deliberately created. Schools in which pupils are regularly bored are not nurturing creativity; they are failing to engage young minds, and persistent boredom at work has been linked to poorer health as well as lower productivity. But occasional boredom, treated as information rather than as an emergency, may be more valuable than we assume. The next time the feeling arrives, it might be worth resisting the urge to reach at once for a distraction, and asking instead what it is trying to tell us.',
].join('\n\n');

const boredomGroups: QuestionGroup[] = [
  {
    type: 'single_choice',
    instructions: 'Choose the correct letter, A, B, C or D.',
    options: [
      { key: 'A', text: 'Most people expect a mild shock to be more painful than it is.' },
      { key: 'B', text: 'Many people find having nothing to do harder to bear than discomfort.' },
      { key: 'C', text: 'Women are more likely than men to look for a distraction.' },
      { key: 'D', text: 'People are willing to pay money to avoid being alone.' },
    ],
    questions: [
      {
        number: 27,
        prompt: 'What point does the experiment described in the first paragraph illustrate?',
        answer: 'B',
        explanation:
          'Paragraph 1: “many of the participants … pressed the button at least once rather than remain alone with their thoughts”; the money was what they would pay to avoid the shock, not to avoid being alone.',
      },
    ],
  },
  {
    type: 'single_choice',
    options: [
      { key: 'A', text: 'Boredom only occurs when a person has nothing to do.' },
      { key: 'B', text: 'Relaxation demands a higher level of concentration.' },
      { key: 'C', text: 'A bored person is actively looking for something engaging.' },
      { key: 'D', text: 'Relaxation usually follows a period of boredom.' },
    ],
    questions: [
      {
        number: 28,
        prompt: 'According to the second paragraph, what distinguishes boredom from relaxation?',
        answer: 'C',
        explanation:
          'Paragraph 2: “The bored person is not resting; they are searching, often restlessly, for something that will hold their attention.”',
      },
    ],
  },
  {
    type: 'single_choice',
    options: [
      { key: 'A', text: 'to show that boredom can cause physical harm' },
      { key: 'B', text: 'to suggest that boredom also tells us something we need to know' },
      { key: 'C', text: 'to explain why some people are bored more often than others' },
      { key: 'D', text: 'to argue that boredom is easier to ignore than other feelings' },
    ],
    questions: [
      {
        number: 29,
        prompt: 'Why does the writer mention pain and hunger in the third paragraph?',
        answer: 'B',
        explanation:
          'Paragraph 3: “Just as pain warns us that our body is being harmed and hunger tells us that we need food, boredom may be informing us that our current activity is no longer worth our time”.',
      },
    ],
  },
  {
    type: 'single_choice',
    options: [
      { key: 'A', text: 'those who had copied numbers from a telephone directory' },
      { key: 'B', text: 'those who had read numbers from a telephone directory' },
      { key: 'C', text: 'those who had not done a dull task beforehand' },
      { key: 'D', text: 'those who had spent time alone in a bare room' },
    ],
    questions: [
      {
        number: 30,
        prompt: 'In the study published in 2014, which participants came up with the most ideas?',
        answer: 'B',
        explanation:
          'Paragraph 4: “those who had merely read the numbers, rather than copying them, did better still”.',
      },
    ],
  },
  {
    type: 'single_choice',
    options: [
      { key: 'A', text: 'show that boredom can have harmful consequences.' },
      { key: 'B', text: 'suggest that young people are more easily bored than others.' },
      { key: 'C', text: 'prove that monotonous tasks improve concentration.' },
      { key: 'D', text: 'argue that roads should be designed to be more interesting.' },
    ],
    questions: [
      {
        number: 31,
        prompt: 'The writer refers to studies of drivers in the fifth paragraph in order to',
        answer: 'A',
        explanation:
          'Paragraph 5: “The same restlessness … can equally drive people towards risky or harmful behaviour; studies of drivers, for example, suggest that long, monotonous roads are associated with more lapses of attention”.',
      },
    ],
  },
  {
    type: 'ynng',
    instructions: YNNG_RUBRIC,
    questions: [
      {
        number: 32,
        prompt:
          'Research into boredom and creativity justifies making children’s lives deliberately duller.',
        answer: 'NO',
        explanation:
          'Paragraph 5: “I am less convinced than many of their admirers that such results justify deliberately making life duller.”',
      },
      {
        number: 33,
        prompt: 'Whether boredom is beneficial depends mainly on how a person reacts to it.',
        answer: 'YES',
        explanation:
          'Paragraph 5: “Whether boredom proves useful seems to depend less on the feeling itself than on what a person does in response to it.”',
      },
      {
        number: 34,
        prompt: 'Smartphone manufacturers design their products to take advantage of boredom.',
        answer: 'NOT GIVEN',
        explanation:
          'Paragraph 6 says that “the smartphone offers instant relief”, but the writer says nothing about how or why manufacturers design their phones.',
      },
      {
        number: 35,
        prompt: 'The distractions that smartphones offer are harmful in themselves.',
        answer: 'NO',
        explanation:
          'Paragraph 6: “The trouble, in my view, is not that these distractions are harmful in themselves, but that they remove the signal before it has done its work.”',
      },
      {
        number: 36,
        prompt: 'Occasional boredom can be valuable if it is treated as information.',
        answer: 'YES',
        explanation:
          'Paragraph 7: “occasional boredom, treated as information rather than as an emergency, may be more valuable than we assume”.',
      },
    ],
  },
  {
    type: 'completion',
    instructions:
      'Complete the summary below.\n\nChoose NO MORE THAN TWO WORDS from the passage for each answer.',
    word_limit: 2,
    context: [
      '# Why we feel bored',
      'Boredom is now usually defined as the unpleasant feeling of being unable to find {{37}} when we want it. Some psychologists regard it as a signal: a creature that was never bored might go on repeating the same unproductive routine. In this view, it is the {{38}} of boredom that makes it useful, because it pushes us to change what we are doing. The writer accepts that boredom may encourage new ideas, but points out that the {{39}} it causes can also lead people towards risky behaviour. Today, smartphones provide {{40}} from boredom, which may stop people from dealing with the reasons for their dissatisfaction.',
    ].join('\n'),
    questions: [
      {
        number: 37,
        prompt: 'Boredom is the unpleasant feeling of being unable to find ___ when we want it.',
        answer: ['satisfying activity'],
        explanation:
          'Paragraph 2: “the uncomfortable experience of wanting to be engaged in satisfying activity but being unable to achieve it”.',
      },
      {
        number: 38,
        prompt: 'It is the ___ of boredom that makes it useful.',
        answer: ['discomfort'],
        explanation: 'Paragraph 3: “the discomfort of boredom is precisely what makes it useful”.',
      },
      {
        number: 39,
        prompt: 'The ___ that boredom causes can also lead people towards risky behaviour.',
        answer: ['restlessness'],
        explanation:
          'Paragraph 5: “The same restlessness that can send the mind wandering towards new ideas can equally drive people towards risky or harmful behaviour”.',
      },
      {
        number: 40,
        prompt: 'Smartphones provide ___ from boredom.',
        answer: ['(instant) relief'],
        explanation: 'Paragraph 6: “Today, the smartphone offers instant relief”.',
      },
    ],
  },
];

const passages: ReadingPassage[] = [
  { number: 1, title: 'A short history of the pencil', text: pencilText, groups: pencilGroups },
  { number: 2, title: 'Cities that breathe', text: citiesText, groups: citiesGroups },
  { number: 3, title: 'Does boredom have a purpose?', text: boredomText, groups: boredomGroups },
];

export const reading: ReadingSection = { minutes: 60, passages };
