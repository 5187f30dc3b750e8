// Written by tools/recordings/generate.mjs from tools/recordings/dialogue.json, with each
// line's start as measured in the recording it made. Edit the dialogue and run it again.
import type { Transcript } from '../../package/types';

export const transcript: Transcript = {
  parts: [
    {
      number: 1,
      title: 'Booking a bicycle repair',
      seconds: 286.7,
      speakers: {
        narrator: 'Narrator',
        dan: 'Dan',
        maya: 'Maya',
      },
      lines: [
        {
          speaker: 'Narrator',
          text: 'Part 1. You will hear a telephone conversation between a woman who wants to have her bicycle repaired and an assistant at a cycle shop. First, you have some time to look at questions 1 to 5.',
          at: 0.6,
        },
        {
          speaker: 'Narrator',
          text: 'Now listen carefully and answer questions 1 to 5.',
          at: 21.29,
        },
        {
          speaker: 'Dan',
          text: 'Good morning, Kingfisher Cycles, Dan speaking. How can I help?',
          at: 25.83,
        },
        {
          speaker: 'Maya',
          text: "Oh, hello. I'd like to book my bike in for a repair, please. I ride it to work every day, so I'd rather not leave it any longer.",
          at: 30.51,
        },
        {
          speaker: 'Dan',
          text: 'Of course. Let me open a booking form. Could I have your name, please?',
          at: 38.46,
        },
        {
          speaker: 'Maya',
          text: "Yes, it's Maya Thornbury.",
          at: 43.44,
        },
        {
          speaker: 'Dan',
          text: 'And could you spell your surname for me?',
          at: 45.29,
        },
        {
          speaker: 'Maya',
          text: 'Sure. T-H-O-R-N-B-U-R-Y.',
          at: 48.2,
        },
        {
          speaker: 'Dan',
          text: "Thank you. And what's the best number to reach you on? We usually send a text message when the bike's ready.",
          at: 51.15,
        },
        {
          speaker: 'Maya',
          text: "It's 07700 915428. Oh no, sorry, I always mix those up. The last three digits are 482, so that's 07700 915482.",
          at: 57.76,
        },
        {
          speaker: 'Dan',
          text: 'Got it. Now, what kind of bike is it? A road bike?',
          at: 70.57,
        },
        {
          speaker: 'Maya',
          text: "People often think so, because it's quite light, but no. It's a hybrid. It has flat handlebars, and the tyres are a bit wider than on a racing bike.",
          at: 74.39,
        },
        {
          speaker: 'Dan',
          text: "That's fine, we see lots of hybrids. So what seems to be the problem?",
          at: 83.82,
        },
        {
          speaker: 'Maya',
          text: "Well, when I'm riding uphill and I push hard on the pedals, something suddenly slips, and my feet spin round for a moment. I'm fairly sure it's the gears. They're quite old.",
          at: 88.83,
        },
        {
          speaker: 'Dan',
          text: 'Do you hear a loud clunk when it happens?',
          at: 99.57,
        },
        {
          speaker: 'Maya',
          text: 'Yes, every time.',
          at: 102.28,
        },
        {
          speaker: 'Dan',
          text: "Then I doubt it's the gears themselves. From what you describe, it's much more likely to be the chain. Once a chain has stretched, it slips under pressure, especially on hills. We'll measure it, and if it's worn, we'll fit a new one.",
          at: 103.94,
        },
        {
          speaker: 'Maya',
          text: "That makes sense. There's one other thing. There's a rattle at the front whenever I go over a bump.",
          at: 117.95,
        },
        {
          speaker: 'Dan',
          text: 'Could it be the front light? They often work loose.',
          at: 123.61,
        },
        {
          speaker: 'Maya',
          text: "No, I replaced the light last month, and it's firmly attached. I think it's the mudguard. One of the little screws seems to be missing.",
          at: 127.01,
        },
        {
          speaker: 'Dan',
          text: "Right, I'll note that the mudguard needs fixing as well. That's a quick job.",
          at: 135.11,
        },
        {
          speaker: 'Narrator',
          text: 'Before the conversation continues, you have some time to look at questions 6 to 10.',
          at: 141.68,
        },
        {
          speaker: 'Narrator',
          text: 'Now listen and answer questions 6 to 10.',
          at: 155.01,
        },
        {
          speaker: 'Dan',
          text: 'Now, we offer two kinds of service. The basic service is £28 and covers the brakes, the gears and the tyres. The full service also includes taking the wheels off, cleaning and oiling every moving part, and replacing any worn cables.',
          at: 158.87,
        },
        {
          speaker: 'Maya',
          text: 'And how much is the full service? Your website says £50.',
          at: 173.94,
        },
        {
          speaker: 'Dan',
          text: "I'm afraid that's out of date. It went up to £55 in January. But with the chain and the mudguard, I'd really recommend it.",
          at: 178.49,
        },
        {
          speaker: 'Maya',
          text: "OK, I'll go for the full service, then. Could I drop the bike off on Monday?",
          at: 186.76,
        },
        {
          speaker: 'Dan',
          text: "We're closed on Mondays, unfortunately. Tuesday is already fully booked, but we have space on Wednesday. You'd need to bring it in before nine in the morning.",
          at: 191.63,
        },
        {
          speaker: 'Maya',
          text: 'Wednesday is fine. I can drop it off on my way to work. And can I pick it up from your shop on the High Street afterwards?',
          at: 200.7,
        },
        {
          speaker: 'Dan',
          text: "Not in this case. Bikes that have had a full service are kept at our workshop, which is just round the corner in Mill Lane. So you'd collect it from the workshop, any time after five.",
          at: 208.33,
        },
        {
          speaker: 'Maya',
          text: 'The workshop in Mill Lane, after five. Got it.',
          at: 219.77,
        },
        {
          speaker: 'Dan',
          text: 'One more thing. Is there anything fixed to the bike, like a basket or a child seat?',
          at: 223.09,
        },
        {
          speaker: 'Maya',
          text: "Both, actually. There's a basket on the front and a child seat on the back.",
          at: 228.36,
        },
        {
          speaker: 'Dan',
          text: 'The basket can stay where it is, but please take the child seat off before you come in. It stops the bike from fitting on our repair stands.',
          at: 233,
        },
        {
          speaker: 'Maya',
          text: 'No problem. And do you offer any discounts? I work at the hospital, and I saw something about a discount for health workers.',
          at: 241.41,
        },
        {
          speaker: 'Dan',
          text: "That offer finished at the end of last year, I'm afraid. But we do give ten percent off to anyone who belongs to a cycling club.",
          at: 249.73,
        },
        {
          speaker: 'Maya',
          text: 'Oh, good. I joined the Lowbridge Cycling Club in the spring.',
          at: 257.66,
        },
        {
          speaker: 'Dan',
          text: "Then just bring your membership card on Wednesday, and we'll take ten percent off the price.",
          at: 261.39,
        },
        {
          speaker: 'Maya',
          text: 'Brilliant. Thanks so much for your help.',
          at: 267.33,
        },
        {
          speaker: 'Dan',
          text: "You're welcome. See you on Wednesday.",
          at: 270,
        },
        {
          speaker: 'Narrator',
          text: 'That is the end of Part 1. You now have some time to check your answers.',
          at: 274.56,
        },
      ],
    },
    {
      number: 2,
      title: 'A new riverside park',
      seconds: 278.7,
      speakers: {
        narrator: 'Narrator',
        officer: 'Parks officer',
      },
      lines: [
        {
          speaker: 'Narrator',
          text: 'Part 2. You will hear a parks officer talking to local residents about a new park beside the river. First, you have some time to look at questions 11 to 16.',
          at: 0.6,
        },
        {
          speaker: 'Narrator',
          text: 'Now listen carefully and answer questions 11 to 16.',
          at: 24.5,
        },
        {
          speaker: 'Parks officer',
          text: "Good evening, everyone, and thank you for coming. I'm Ruth Ellison, the parks officer in charge of Millbrook Riverside Park, which opens next month.",
          at: 29.53,
        },
        {
          speaker: 'Parks officer',
          text: 'First, a little history. Some older residents remember cows grazing on this land, and it was indeed farmland until the nineteen-fifties. But for the sixty years before our project began, the site was a timber yard, where logs from the river were cut and stored. And the old boathouse belonged to a rowing club, not to a boatbuilder.',
          at: 39.08,
        },
        {
          speaker: 'Parks officer',
          text: "The park was meant to open last spring. The local paper claimed that the money had run out, but in fact the funding was agreed in full before work started. Last winter was very wet, but we had allowed for that. The real cause of the delay was the ground itself: oil had leaked from the timber yard's machinery for years, and all the soil had to be dug out and cleaned before anything could be planted.",
          at: 60.33,
        },
        {
          speaker: 'Parks officer',
          text: "Now, the trees. A few of the large willows by the water were already here, but almost all of our four hundred trees are new. Instead of buying them from a nursery, we asked local primary schools to collect acorns and seeds from nearby woods, and the seedlings have been growing in a volunteer nursery for three years. Birds will benefit, of course, but that wasn't why we chose these trees.",
          at: 83.53,
        },
        {
          speaker: 'Parks officer',
          text: "The park will be open every day, and the main paths are lit at night. We won't close one day a week for maintenance, as the museum does; that work will be done early in the morning. The one exception is flooding. The lower meadow is designed to hold water, and when the river reaches a certain level, we'll close the whole park until it drops.",
          at: 107.07,
        },
        {
          speaker: 'Parks officer',
          text: "Dogs are very welcome. We first planned to ask owners to keep them on a lead everywhere from April to July, while birds are nesting, but the wildlife trust told us that most birds here nest in trees. The exception is the wetland area, where some species nest on the ground, so dogs must be on a lead there all year round. They aren't allowed in the children's play area at all.",
          at: 127.04,
        },
        {
          speaker: 'Parks officer',
          text: 'Finally, volunteers. So many of you offered to lead guided walks that we now have more leaders than we need, and litter collection is done by council staff. What we really need now is help with our wildlife survey: counting birds, insects and plants every month to see how the park changes. Training will be provided.',
          at: 150.49,
        },
        {
          speaker: 'Narrator',
          text: 'Now you have some time to look at questions 17 to 20.',
          at: 173.8,
        },
        {
          speaker: 'Narrator',
          text: 'Now listen and answer questions 17 to 20.',
          at: 191.42,
        },
        {
          speaker: 'Parks officer',
          text: 'Let me take you round the map. The old boathouse is on the riverbank. We hoped to run canoe hire from there, but the water is too shallow, so the boathouse has become a café, with a terrace over the river. Canoes will be hired from the jetty by the footbridge instead.',
          at: 195.67,
        },
        {
          speaker: 'Parks officer',
          text: 'The footbridge takes you to the island. Many people suggested a picnic area there, but we want to keep the island quiet for wildlife, so the only building on it is an outdoor classroom for school groups. The picnic area is beside the car park.',
          at: 211.98,
        },
        {
          speaker: 'Parks officer',
          text: "Next, the north gate, right next to the bus stop. That's where you'll find the bicycle hire. Don't go there looking for maps and leaflets, though: the information centre is at the main entrance, on the south side.",
          at: 226.86,
        },
        {
          speaker: 'Parks officer',
          text: "And last, the hill, which was made from the soil we removed during the clean-up. At the top there's a viewing platform, with views of the cathedral on a clear day. The toilets, by the way, are at the bottom of the hill, not at the top.",
          at: 239.11,
        },
        {
          speaker: 'Parks officer',
          text: "That's the park. I'll be happy to answer your questions.",
          at: 253.33,
        },
        {
          speaker: 'Narrator',
          text: 'That is the end of Part 2. You now have some time to check your answers.',
          at: 260.85,
        },
      ],
    },
    {
      number: 3,
      title: 'A student research project',
      seconds: 339,
      speakers: {
        narrator: 'Narrator',
        marsh: 'Dr Marsh',
        hannah: 'Hannah',
        leo: 'Leo',
      },
      lines: [
        {
          speaker: 'Narrator',
          text: 'Part 3. You will hear two students, Hannah and Leo, talking to their tutor, Dr Marsh, about a research project on food waste in student accommodation. First, you have some time to look at questions 21 to 25.',
          at: 0.6,
        },
        {
          speaker: 'Narrator',
          text: 'Now listen carefully and answer questions 21 to 25.',
          at: 28.11,
        },
        {
          speaker: 'Dr Marsh',
          text: "Come in, both of you. So, you've run the pilot of your questionnaire on food waste in the halls of residence. How did it go?",
          at: 33.66,
        },
        {
          speaker: 'Hannah',
          text: 'Better than we expected in some ways. We got eighty-five replies in a week, which is more than we needed for a pilot.',
          at: 41.31,
        },
        {
          speaker: 'Dr Marsh',
          text: "That's a healthy number. And did anyone complain that it was too long? That's usually the first thing people mention.",
          at: 48.85,
        },
        {
          speaker: 'Leo',
          text: "Not really. Most people said it took about eight minutes, which seems fine. The real problem was the wording of some questions. For example, we asked how often people waste food, and it turned out that people understood waste in different ways. Some counted leftovers they ate the next day, and some didn't.",
          at: 55.58,
        },
        {
          speaker: 'Dr Marsh',
          text: "Yes, that's a very common trap. What else?",
          at: 75.1,
        },
        {
          speaker: 'Hannah',
          text: "The other thing is who replied. Leo posted the link in the group chat for his own hall, and nearly seventy of the eighty-five answers came from there. So it doesn't tell us much about the other halls.",
          at: 78.66,
        },
        {
          speaker: 'Dr Marsh',
          text: "I see. And the timing? You sent it out just before the exams started, didn't you?",
          at: 90.74,
        },
        {
          speaker: 'Leo',
          text: "We were worried about that, but the number of replies suggests it didn't make much difference.",
          at: 96.03,
        },
        {
          speaker: 'Dr Marsh',
          text: "Good. Now, in your proposal you said you'd also measure the actual waste, by weighing the kitchen bins. Are you still planning to do that?",
          at: 101.79,
        },
        {
          speaker: 'Hannah',
          text: "No, we've dropped that idea. We thought the cleaners might object, but actually they were happy to help. The trouble is that each kitchen is shared by six or seven students, so the weight of a bin wouldn't tell us who threw the food away. And we want to connect the waste with each person's habits.",
          at: 110.4,
        },
        {
          speaker: 'Leo',
          text: "It wasn't a question of time, either. Weighing the bins would only have taken ten minutes a day.",
          at: 127.04,
        },
        {
          speaker: 'Dr Marsh',
          text: 'So what will you do instead?',
          at: 133.47,
        },
        {
          speaker: 'Leo',
          text: "We'd like each participant to keep a photo diary for two weeks. Every time they throw food away, they take a picture of it on their phone and add a short note.",
          at: 135.66,
        },
        {
          speaker: 'Dr Marsh',
          text: "That's a neat idea. Some people might feel uncomfortable about privacy, but as long as the photos show only food, I don't think that's a serious problem. And people forgetting to take photos can be dealt with by sending reminders. What does concern me is that people who know they're being observed often change what they do. Your participants may waste less than usual simply because they're keeping a diary.",
          at: 145.77,
        },
        {
          speaker: 'Hannah',
          text: 'So we should mention that as a limitation in the report?',
          at: 169.77,
        },
        {
          speaker: 'Dr Marsh',
          text: 'Definitely. And how will you find your participants?',
          at: 173.5,
        },
        {
          speaker: 'Leo',
          text: 'Our first thought was to ask for volunteers in every hall.',
          at: 177.3,
        },
        {
          speaker: 'Dr Marsh',
          text: 'The trouble with volunteers is that they tend to be people who already care about the issue.',
          at: 181.4,
        },
        {
          speaker: 'Hannah',
          text: "That's what we realised. So the accommodation office has agreed to give us a list of residents, and we'll pick forty names at random and invite them. We also thought about using students from our own course, but that would be far too narrow.",
          at: 186.26,
        },
        {
          speaker: 'Narrator',
          text: 'Before you hear the rest of the discussion, you have some time to look at questions 26 to 30.',
          at: 204.18,
        },
        {
          speaker: 'Narrator',
          text: 'Now listen and answer questions 26 to 30.',
          at: 222.57,
        },
        {
          speaker: 'Dr Marsh',
          text: "Let's turn to your reading list. You've got some good sources here, but you need to think about how you use each one. Start with the government report on household food waste.",
          at: 226.84,
        },
        {
          speaker: 'Leo',
          text: "We weren't sure about that one. It's from twenty fifteen, so we thought it might be too old.",
          at: 236.84,
        },
        {
          speaker: 'Dr Marsh',
          text: "I understand the worry, but the way waste is measured hasn't changed since then, and it's still the most complete national study. It gives you useful figures to compare your own results with.",
          at: 242.92,
        },
        {
          speaker: 'Hannah',
          text: 'What about the supermarket survey? It has a huge sample.',
          at: 253.93,
        },
        {
          speaker: 'Dr Marsh',
          text: "It does, and some people would question it because a supermarket paid for it, but that's not my main concern. The survey was carried out in Sweden, where people shop and cook quite differently, so be careful about applying it here.",
          at: 258.12,
        },
        {
          speaker: 'Leo',
          text: 'And the article by Okafor? We thought that was the most useful of all.',
          at: 271.75,
        },
        {
          speaker: 'Dr Marsh',
          text: "It's very careful research, but remember that it followed only twelve households, so you can't generalise much from it.",
          at: 276.9,
        },
        {
          speaker: 'Hannah',
          text: "Then there's the magazine article on meal planning.",
          at: 284.04,
        },
        {
          speaker: 'Dr Marsh',
          text: "It's lively and easy to read, and that's because it was written for the general public rather than for researchers. There are no references, so use it for background only.",
          at: 287.57,
        },
        {
          speaker: 'Leo',
          text: "And lastly, the students' union report.",
          at: 297.6,
        },
        {
          speaker: 'Dr Marsh',
          text: "Ah. That one claims that students waste less food than other adults, which goes against almost every other study I know. If you use it, you'll need to explain why its findings are so different.",
          at: 301.01,
        },
        {
          speaker: 'Hannah',
          text: "That's really helpful. Thank you.",
          at: 312.46,
        },
        {
          speaker: 'Dr Marsh',
          text: "Send me a revised plan by Friday, and we'll meet again next week.",
          at: 314.87,
        },
        {
          speaker: 'Narrator',
          text: 'That is the end of Part 3. You now have some time to check your answers.',
          at: 322.31,
        },
      ],
    },
    {
      number: 4,
      title: 'How honeybees control heat',
      seconds: 321.5,
      speakers: {
        narrator: 'Narrator',
        lecturer: 'Lecturer',
      },
      lines: [
        {
          speaker: 'Narrator',
          text: 'Part 4. You will hear a lecture about how honeybees control the temperature of their nest. First, you have some time to look at questions 31 to 40.',
          at: 0.6,
        },
        {
          speaker: 'Narrator',
          text: 'Now listen carefully and answer questions 31 to 40.',
          at: 37.29,
        },
        {
          speaker: 'Lecturer',
          text: 'Good morning. Last week we looked at how honeybees tell each other where to find food. Today I want to turn to something just as remarkable: how a colony controls the temperature inside its nest. A single bee is a cold-blooded insect, but a colony, working together, behaves almost like a warm-blooded animal.',
          at: 42.36,
        },
        {
          speaker: 'Lecturer',
          text: "Let's begin with why temperature matters so much. The part of the nest where the young bees develop, which beekeepers call the brood, is kept between about thirty-three and thirty-six degrees Celsius, whatever the weather outside. For a long time it was assumed that this was simply to stop the young from dying. But experiments have shown that the effects are more subtle. When young bees were raised just a degree or two below the normal range, the adults looked perfectly healthy. You might expect their wings to be deformed, and that does happen at more extreme temperatures. But here the main difference was in their memory. They did noticeably worse in learning tasks, such as remembering which colour of flower held a reward.",
          at: 63.04,
        },
        {
          speaker: 'Lecturer',
          text: 'So how do bees produce heat? They have no fur, and almost no fat. What they do have are very large flight muscles. A bee can disconnect its wings from these muscles and then contract the muscles rapidly, a little like shivering. The wings hardly move, but the muscles generate a great deal of heat.',
          at: 107.6,
        },
        {
          speaker: 'Lecturer',
          text: 'Some workers specialise in this. These so-called heater bees press their warm bodies against the caps of the brood, or, more surprisingly, they climb into empty cells scattered among the brood and stay there for up to half an hour, warming the young in the cells around them.',
          at: 125.76,
        },
        {
          speaker: 'Lecturer',
          text: "Heating is expensive. A heater bee burns sugar so quickly that it has to refuel about every thirty minutes. Pollen, which is rich in protein, is mainly fed to the larvae; the heater bee's fuel is honey, and a colony gets through a great deal of it in cold weather.",
          at: 143.1,
        },
        {
          speaker: 'Lecturer',
          text: 'In summer, of course, the problem is the opposite: the nest can easily become too hot. The first response is ventilation. Workers line up at the entrance and beat their wings, and they do this in an organised way. Air is drawn in on one side of the entrance and pushed out on the other, creating a steady flow through the nest.',
          at: 160.69,
        },
        {
          speaker: 'Lecturer',
          text: "When fanning isn't enough, the bees rely on evaporation. Foragers stop collecting nectar and start bringing back water instead. They spread it in thin films over the cells, and as it evaporates, it carries heat away, in much the same way that sweat cools our skin. Early naturalists believed the bees were cooling the nest with nectar, but we now know it is almost entirely water.",
          at: 180.94,
        },
        {
          speaker: 'Lecturer',
          text: "On very hot evenings, you may see thousands of bees hanging in a large mass on the outside of the hive. This is known as bearding. It isn't a sign that the colony is about to leave. By moving outside, the bees reduce the heat produced inside the nest and leave room for air to circulate.",
          at: 204.78,
        },
        {
          speaker: 'Lecturer',
          text: "Winter brings different challenges. Honeybees do not hibernate. Instead, when the temperature falls below about fourteen degrees, they form a tight cluster around the queen. In the centre of the cluster, bees shiver to produce heat, and they keep it at twenty degrees or more, even when it's freezing outside.",
          at: 222.46,
        },
        {
          speaker: 'Lecturer',
          text: "The outside of the cluster matters just as much. Here the bees pack tightly together with their heads pointing inwards, and the layer they form works as insulation, rather like a thick coat. It isn't a fixed layer, though: bees on the cold outside gradually move inwards, and others take their place.",
          at: 241.59,
        },
        {
          speaker: 'Lecturer',
          text: 'Some species even use heat as a weapon. When a hornet attacks a nest of Japanese honeybees, hundreds of workers surround it in a tight ball and vibrate their muscles until the temperature at the centre reaches about forty-six degrees. The bees can survive this, but the hornet cannot.',
          at: 259.72,
        },
        {
          speaker: 'Lecturer',
          text: "Finally, a word about how we know all this. Until recently, measuring temperature meant opening the hive and pushing probes into the comb, which disturbs the bees. Today much of this research relies on thermal cameras, which record the heat of individual bees without opening the hive at all. In these images, heater bees glow like tiny light bulbs. Next week, we'll look at how a changing climate may affect these systems.",
          at: 277.93,
        },
        {
          speaker: 'Narrator',
          text: 'That is the end of the Listening test. You now have two minutes to check your answers.',
          at: 306.79,
        },
      ],
    },
  ],
};
