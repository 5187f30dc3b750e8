// Written by tools/recordings/generate.mjs from tools/recordings/general-1.json, with each
// line's start as measured in the recording it made. Edit the dialogue and run it again.
import type { Transcript } from '../../package/types';

export const transcript: Transcript = {
  parts: [
    {
      number: 1,
      title: 'Arranging a house move',
      seconds: 330,
      speakers: {
        narrator: 'Narrator',
        gareth: 'Gareth',
        sophie: 'Sophie',
      },
      lines: [
        {
          speaker: 'Narrator',
          text: 'Part 1. You will hear a telephone conversation between a woman who is moving house and an employee of a removals company. First, you have some time to look at questions 1 to 5.',
          at: 0.6,
        },
        {
          speaker: 'Narrator',
          text: 'Now listen carefully and answer questions 1 to 5.',
          at: 24.42,
        },
        {
          speaker: 'Gareth',
          text: 'Good afternoon, Hartley Removals, Gareth speaking.',
          at: 28.96,
        },
        {
          speaker: 'Sophie',
          text: "Hello. I'm moving house next month and I'd like a quote for the move, please. A friend told me you can give prices over the phone.",
          at: 32.61,
        },
        {
          speaker: 'Gareth',
          text: "Yes, for smaller moves we can usually give you a price now and then confirm it after a short video call, once we've seen your rooms. Can I start with your name?",
          at: 40.45,
        },
        {
          speaker: 'Sophie',
          text: "It's Sophie Ashworth.",
          at: 50.16,
        },
        {
          speaker: 'Gareth',
          text: 'Could you spell the surname for me?',
          at: 51.96,
        },
        {
          speaker: 'Sophie',
          text: 'Of course. A-S-H-W-O-R-T-H.',
          at: 54.36,
        },
        {
          speaker: 'Gareth',
          text: 'Thanks, Sophie. And where are you moving from?',
          at: 57.88,
        },
        {
          speaker: 'Sophie',
          text: "From a flat in the town centre, on Queen Street. It's on the second floor, but there's a lift, thankfully.",
          at: 61.4,
        },
        {
          speaker: 'Gareth',
          text: 'That makes life easier. How many bedrooms does the flat have?',
          at: 67.88,
        },
        {
          speaker: 'Sophie',
          text: "Well, the estate agent advertised it as three bedrooms, but the third one is really a box room with a desk in it. So put down two bedrooms. There's hardly anything in the little one.",
          at: 72.02,
        },
        {
          speaker: 'Gareth',
          text: 'Two bedrooms it is. And where are you moving to?',
          at: 83.01,
        },
        {
          speaker: 'Sophie',
          text: 'A house in Wokingham. The address is 9 Heron Close. Heron like the bird: H-E-R-O-N.',
          at: 86.09,
        },
        {
          speaker: 'Gareth',
          text: 'Lovely. Have you got a date for the move yet?',
          at: 91.99,
        },
        {
          speaker: 'Sophie',
          text: "We'd agreed on Saturday the 7th of March, but the people buying my flat have had a problem with their mortgage, so everything's been put back a week. It's now Saturday the 14th.",
          at: 94.84,
        },
        {
          speaker: 'Gareth',
          text: 'Saturday the 14th. Let me check the diary. Yes, we still have a team free that day. Now, are there any large or awkward items of furniture?',
          at: 105.93,
        },
        {
          speaker: 'Sophie',
          text: "There's a sofa, but it came in through the door in one piece, so it should go out the same way. The real problem is the wardrobe in the main bedroom. It's enormous, and I'm sure it'll have to be taken apart.",
          at: 114.79,
        },
        {
          speaker: 'Gareth',
          text: "That's no problem. The team will bring the tools for that, so I'll make a note of the wardrobe. What about parking outside the flat? Queen Street is quite busy, isn't it?",
          at: 127.31,
        },
        {
          speaker: 'Sophie',
          text: "Very. There are only a few pay-and-display spaces, and they're nearly always full.",
          at: 137.77,
        },
        {
          speaker: 'Gareth',
          text: "Then you'll need a parking suspension, which keeps two spaces free for our van on the day. You apply to the council for that, not to us, and it takes about ten working days, so it's worth doing soon.",
          at: 143.03,
        },
        {
          speaker: 'Sophie',
          text: "I'll do it this week.",
          at: 154.77,
        },
        {
          speaker: 'Narrator',
          text: 'Before the conversation continues, you have some time to look at questions 6 to 10.',
          at: 159.54,
        },
        {
          speaker: 'Narrator',
          text: 'Now listen and answer questions 6 to 10.',
          at: 176.77,
        },
        {
          speaker: 'Gareth',
          text: 'Now, would you like any help with packing? Our full packing service means the team comes the day before and packs everything, and for a flat your size that would be £320.',
          at: 180.64,
        },
        {
          speaker: 'Sophie',
          text: "That's more than I'd hoped to spend. I can pack most things myself. It's the kitchen I'm worried about, with all the glasses and plates.",
          at: 191.54,
        },
        {
          speaker: 'Gareth',
          text: 'A lot of customers say that. We can pack just the kitchen for you, which costs £180.',
          at: 199.31,
        },
        {
          speaker: 'Sophie',
          text: "That sounds more reasonable. Let's do that.",
          at: 205.97,
        },
        {
          speaker: 'Gareth',
          text: "Fine. And as you're packing the rest yourself, you'll need boxes. We normally deliver them on the Monday of the week you move, but for a Saturday move that doesn't leave much time.",
          at: 208.88,
        },
        {
          speaker: 'Sophie',
          text: "No, it doesn't. Could they come any earlier?",
          at: 219.05,
        },
        {
          speaker: 'Gareth',
          text: "Let me see. One of our vans is in your area on Thursday the week before, but I'm afraid it's already full. The next one is on the Wednesday before your move, so we'll drop them off then.",
          at: 221.8,
        },
        {
          speaker: 'Sophie',
          text: "That's fine. What about insurance? I have one or two valuable things, like my grandmother's clock.",
          at: 232.43,
        },
        {
          speaker: 'Gareth',
          text: "Our standard cover is included in the price, and it covers any single item up to a value of £2,000. If anything's worth more than that, just tell us and we'll arrange extra cover.",
          at: 238.79,
        },
        {
          speaker: 'Sophie',
          text: "The clock's worth about a thousand, so that's all right.",
          at: 250.96,
        },
        {
          speaker: 'Gareth',
          text: 'Good. Now, payment. We ask for a deposit of ten percent when you confirm the booking, and the rest is paid on the day, by card or bank transfer.',
          at: 254.29,
        },
        {
          speaker: 'Sophie',
          text: "That's fine. And roughly how long will the move take?",
          at: 263.44,
        },
        {
          speaker: 'Gareth',
          text: "For a flat like yours, the team usually needs about four hours to load the van, and then there's the drive to Wokingham. You should be in your new home by the middle of the afternoon.",
          at: 267.25,
        },
        {
          speaker: 'Sophie',
          text: "Great. I'll make sure the kettle is the last thing to be packed.",
          at: 277.06,
        },
        {
          speaker: 'Gareth',
          text: 'Ha, very wise. One last question, which we ask everyone: how did you hear about us? Was it our website?',
          at: 280.84,
        },
        {
          speaker: 'Sophie',
          text: "No, though I did look at it afterwards. And I've seen your vans around town, of course. But it was my neighbour who recommended you. You moved her last year, and she said your team was very careful.",
          at: 288.05,
        },
        {
          speaker: 'Gareth',
          text: "That's nice to hear. I'll email the quote this afternoon, and someone will ring you to arrange the video call.",
          at: 300.03,
        },
        {
          speaker: 'Sophie',
          text: 'Wonderful. Thanks very much, Gareth.',
          at: 306.49,
        },
        {
          speaker: 'Gareth',
          text: "You're welcome. Goodbye.",
          at: 308.91,
        },
        {
          speaker: 'Narrator',
          text: 'That is the end of Part 1. You now have some time to check your answers.',
          at: 313.95,
        },
      ],
    },
    {
      number: 2,
      title: 'A leisure centre reopens',
      seconds: 310,
      speakers: {
        narrator: 'Narrator',
        manager: 'Centre manager',
      },
      lines: [
        {
          speaker: 'Narrator',
          text: 'Part 2. You will hear the manager of a leisure centre talking to local residents about the centre, which has just reopened after building work. First, you have some time to look at questions 11 to 15.',
          at: 0.6,
        },
        {
          speaker: 'Narrator',
          text: 'Now listen carefully and answer questions 11 to 15.',
          at: 29.13,
        },
        {
          speaker: 'Centre manager',
          text: "Good evening, everyone, and thank you for coming. My name's Claire Dawson, and I'm the manager here at Brookfield Leisure Centre. I know many of you have been waiting a long time to get back into the building, so I'll tell you what's changed and what's stayed the same.",
          at: 34.06,
        },
        {
          speaker: 'Centre manager',
          text: 'Before I start, a few practical details. The centre is open from half past six in the morning until ten at night on weekdays, and from eight until six at weekends. The car park has been resurfaced, but it still fills up quickly in the evenings, so please come by bus if you can. The number twelve stops right outside.',
          at: 49.91,
        },
        {
          speaker: 'Centre manager',
          text: "First, an apology. When we closed last spring, we told you the work would take six months. Unfortunately, once the builders started, they found that the roof needed replacing as well, and in the end we were closed for nine months. I know that was a long time to go without a pool, especially for the swimming club, who haven't held a gala here for almost a year.",
          at: 70.38,
        },
        {
          speaker: 'Centre manager',
          text: "People often assume the project was about making the building more accessible. We have put in a lift and wider doors, but those were added once the work was already under way. What started it all was the heating bill. The old boilers and the single-glazed windows were costing us a fortune, so the main aim was to cut the building's energy use. The new solar panels on the roof are part of that too.",
          at: 92.46,
        },
        {
          speaker: 'Centre manager',
          text: "Now, membership. There's still a joining fee of twenty-five pounds, I'm afraid, but anyone who joins before the end of this month gets a free fitness assessment with one of our instructors. You may have seen posters about free swimming lessons, but those are for children on our holiday scheme, not for new members.",
          at: 116.15,
        },
        {
          speaker: 'Centre manager',
          text: "A few things have changed in the swimming pool. Swimming caps are no longer compulsory, so you can leave yours at home if you like. Everyone must still shower before entering the pool; that rule hasn't changed and it won't. The big change is that for lane swimming you now have to book a lane in advance, through our app or at reception, because the early morning sessions were getting so crowded. The lockers used to need a pound coin, but they're now free to use. And if you'd rather keep your bag with you, small bags can go on the benches by the poolside.",
          at: 135.43,
        },
        {
          speaker: 'Narrator',
          text: 'Now you have some time to look at questions 16 to 20.',
          at: 172.69,
        },
        {
          speaker: 'Narrator',
          text: 'Now listen and answer questions 16 to 20.',
          at: 191.82,
        },
        {
          speaker: 'Centre manager',
          text: "Let me take you round the rest of the building. The gym has moved up to the first floor, where there's a view over the park. It isn't any bigger than before, but all the machines are new.",
          at: 195.94,
        },
        {
          speaker: 'Centre manager',
          text: 'On the ground floor, the changing rooms have been completely rebuilt, with family cubicles for parents with young children.',
          at: 206.34,
        },
        {
          speaker: 'Centre manager',
          text: "The learner pool, where small children have their lessons, is in exactly the same place as before, but it has been extended, so it's now twice the size it used to be.",
          at: 213.86,
        },
        {
          speaker: 'Centre manager',
          text: "In the sports hall, nothing much has changed inside, apart from a new floor. What is different is the booking. Courts in the sports hall can now only be booked online. Our reception staff can no longer take bookings, so please don't ask them.",
          at: 224.6,
        },
        {
          speaker: 'Centre manager',
          text: "Many of you have asked about the café. It's still beside the main entrance, and the menu is much the same, but it now opens at seven in the morning, an hour earlier than before, so that early swimmers can have breakfast after their swim.",
          at: 240.11,
        },
        {
          speaker: 'Centre manager',
          text: "The crèche, where you can leave children under five while you exercise, used to cost three pounds a session. It's now free for members, although you still need to book a place.",
          at: 254.41,
        },
        {
          speaker: 'Centre manager',
          text: "Finally, two things that haven't reopened yet. The sauna, which is for over-eighteens only, as before, should be ready next month. And I'm sorry to say that the climbing wall is closed until further notice while we wait for a safety inspection.",
          at: 266.19,
        },
        {
          speaker: 'Centre manager',
          text: "That's the tour. If you have any questions, I'll be happy to answer them.",
          at: 281.29,
        },
        {
          speaker: 'Narrator',
          text: 'That is the end of Part 2. You now have some time to check your answers.',
          at: 290.39,
        },
      ],
    },
    {
      number: 3,
      title: 'Planning a work placement',
      seconds: 320,
      speakers: {
        narrator: 'Narrator',
        martin: 'Martin',
        priya: 'Priya',
        callum: 'Callum',
      },
      lines: [
        {
          speaker: 'Narrator',
          text: 'Part 3. You will hear two students on an evening course in event management, Priya and Callum, talking to their tutor, Martin, about their work placement. First, you have some time to look at questions 21 to 26.',
          at: 0.6,
        },
        {
          speaker: 'Narrator',
          text: 'Now listen carefully and answer questions 21 to 26.',
          at: 31.29,
        },
        {
          speaker: 'Martin',
          text: "Come in, both of you. So, we're halfway through the course now. Before we talk about your placements, tell me what you've found most useful so far.",
          at: 36.79,
        },
        {
          speaker: 'Priya',
          text: "For me, the visit to the wedding venue. Seeing how they plan a whole day, from the flowers to the seating, made everything we'd read about much more real.",
          at: 46.1,
        },
        {
          speaker: 'Callum',
          text: 'I agree about the visit. And I know the quizzes on the website help some people, but I never seem to have time for them. The talk by the woman from the council was the best thing for me, though. I had no idea how many licences you need to hold an event outdoors.',
          at: 55.03,
        },
        {
          speaker: 'Priya',
          text: "Yes, that was good too. I can't say the same for the budgeting workshop. The spreadsheet was so complicated that I gave up halfway through.",
          at: 71.19,
        },
        {
          speaker: 'Callum',
          text: "And the group project's been hard work, mainly because one of our group never comes to the meetings.",
          at: 79.91,
        },
        {
          speaker: 'Martin',
          text: "I'll have a word about that. Now, placements. Priya, you've chosen the food festival in the market square. Why that one? It's not far from where you live, is it?",
          at: 86.31,
        },
        {
          speaker: 'Priya',
          text: "No, it's quite close, but that wasn't really the reason. And I'm not especially interested in food businesses either. It's that the organisers said I'd be in charge of the volunteers on the Sunday. At the other places I'd mostly be handing out leaflets, so this one gives me far more responsibility.",
          at: 96.57,
        },
        {
          speaker: 'Martin',
          text: "Good. You'll both keep a placement diary, as you know. Some students write a few lines every evening, and some add photographs, which is fine. But what I'll be looking for is what went wrong and what you did about it. A diary that says everything went smoothly tells me very little.",
          at: 114.73,
        },
        {
          speaker: 'Callum',
          text: 'So we should concentrate on problems and how they were solved.',
          at: 130.98,
        },
        {
          speaker: 'Martin',
          text: "Exactly. Callum, you're going to the outdoor music weekend. Are you looking forward to it?",
          at: 135.17,
        },
        {
          speaker: 'Callum',
          text: "Mostly. I don't mind working at the weekend, as I'm used to that from my job at the supermarket. And I've already had a go on the booking software, which is quite simple. What worries me is dealing with the public. If someone shouts at me because their ticket doesn't work, I'm not sure I'll stay calm.",
          at: 140.83,
        },
        {
          speaker: 'Martin',
          text: "That's a very common worry, and the festival will give you some training. But I suggest you both do one thing before the placement starts. Don't just read the health and safety plan. Go and walk round the site, so you know where the exits and the first aid tent will be.",
          at: 159.87,
        },
        {
          speaker: 'Priya',
          text: 'I was going to ask the organiser for a meeting, but a visit makes more sense.',
          at: 175.2,
        },
        {
          speaker: 'Callum',
          text: "We'll both visit the site, then.",
          at: 180.3,
        },
        {
          speaker: 'Narrator',
          text: 'Before you hear the rest of the discussion, you have some time to look at questions 27 to 30.',
          at: 187.21,
        },
        {
          speaker: 'Narrator',
          text: 'Now listen and answer questions 27 to 30.',
          at: 208.73,
        },
        {
          speaker: 'Martin',
          text: "Now, the final assignment. It's a written report on your placement event, and it's due in the last week of term.",
          at: 213.01,
        },
        {
          speaker: 'Priya',
          text: 'Do we just describe what happened?',
          at: 219.8,
        },
        {
          speaker: 'Martin',
          text: "That's only a small part of it. The report must start with a profile of the event's target audience. Who comes, how old they are, and what they expect.",
          at: 222.24,
        },
        {
          speaker: 'Callum',
          text: 'Can we compare our event with a famous one, like a big national festival?',
          at: 232.04,
        },
        {
          speaker: 'Martin',
          text: "I'd rather you didn't. Choose another event of the same size, ideally one in this region, so that the comparison is fair.",
          at: 236.95,
        },
        {
          speaker: 'Priya',
          text: 'And do we need anything from the people we work for?',
          at: 244.66,
        },
        {
          speaker: 'Martin',
          text: "Yes. You must attach feedback from your placement supervisor. There's a short form for them to fill in, which I'll email to you. Don't include letters of thanks from visitors, however nice they are.",
          at: 248.22,
        },
        {
          speaker: 'Priya',
          text: 'How long should the report be?',
          at: 260.18,
        },
        {
          speaker: 'Martin',
          text: 'About three thousand words, not counting the appendices. And please use the headings in the course handbook; it makes the reports much easier to compare.',
          at: 262.28,
        },
        {
          speaker: 'Callum',
          text: 'Will the diaries be marked as well?',
          at: 270.96,
        },
        {
          speaker: 'Martin',
          text: "Not separately, but you'll need them to write the report, so keep them up to date.",
          at: 273.36,
        },
        {
          speaker: 'Callum',
          text: 'Is there anything else?',
          at: 278.66,
        },
        {
          speaker: 'Martin',
          text: 'Just one thing. Each of you will also give a ten-minute presentation to the rest of the class, in the final week, about one lesson you learned. No slides are needed, but you can bring photographs if you like.',
          at: 280.55,
        },
        {
          speaker: 'Priya',
          text: 'That sounds fine. Thanks, Martin.',
          at: 293.18,
        },
        {
          speaker: 'Narrator',
          text: 'That is the end of Part 3. You now have some time to check your answers.',
          at: 300.16,
        },
      ],
    },
    {
      number: 4,
      title: 'Helping hedgehogs in British gardens',
      seconds: 312,
      speakers: {
        narrator: 'Narrator',
        speaker: 'Speaker',
      },
      lines: [
        {
          speaker: 'Narrator',
          text: 'Part 4. You will hear a talk given to a community gardening group about how to help hedgehogs. First, you have some time to look at questions 31 to 40.',
          at: 0.6,
        },
        {
          speaker: 'Narrator',
          text: 'Now listen carefully and answer questions 31 to 40.',
          at: 39.66,
        },
        {
          speaker: 'Speaker',
          text: "Good evening. Thank you for inviting me. I volunteer with a local wildlife trust, and tonight I'd like to talk about an animal that many of you will have seen in your gardens, though perhaps less often than you used to: the hedgehog.",
          at: 44.74,
        },
        {
          speaker: 'Speaker',
          text: "Let's start with the bad news. Surveys suggest that the number of hedgehogs in the British countryside has fallen by about half since the year 2000. Pesticides and busy roads play a part, but most experts agree that the main cause is the loss of hedgerows. Farmers have removed many of them to make fields larger, and hedgerows are exactly where hedgehogs used to find food and shelter. Interestingly, numbers in towns seem to have fallen more slowly, and in some suburbs they may even be recovering. That means our gardens have become more important than ever.",
          at: 58.72,
        },
        {
          speaker: 'Speaker',
          text: "So how does a hedgehog live? It's active at night, and in a single night it may travel up to two kilometres in search of food. People often think hedgehogs mainly eat slugs. In fact slugs make up only a small part of their diet. Their main food is beetles, caterpillars and earthworms, which is why a garden with plenty of insects is a good garden for hedgehogs.",
          at: 95.62,
        },
        {
          speaker: 'Speaker',
          text: "Travelling two kilometres is easy in open country, but in a town it means crossing dozens of gardens. And this is where we often get in the way without realising it. Walls are a problem, of course, but the real barrier is the garden fence. Modern fences go right down to the ground, and a hedgehog simply can't get through. The solution is remarkably simple. Cut a hole about thirteen centimetres wide at the bottom of your fence, and ask your neighbours to do the same. A line of these holes is known as a hedgehog highway, and some streets now have one running through every garden.",
          at: 118.79,
        },
        {
          speaker: 'Speaker',
          text: "If you'd like to know whether hedgehogs visit your garden, there's an easy way to find out. Put a saucer of food inside a cardboard tunnel lined with paper and a little ink, and in the morning you'll see their tiny footprints. Some members of our group use night-vision cameras, which have recorded as many as six different hedgehogs visiting a single garden in one night.",
          at: 155.26,
        },
        {
          speaker: 'Speaker',
          text: "Many people like to put food out for hedgehogs, and that can really help, especially in a dry summer. But please, never give them milk. Hedgehogs can't digest it properly, and it gives them stomach problems. Bread is no good either, as it fills them up without giving them anything useful. What they need is a shallow dish of water and some meat-based cat food, or special hedgehog food if you prefer.",
          at: 178.54,
        },
        {
          speaker: 'Speaker',
          text: 'Now, some dangers in the garden. The most obvious is slug pellets. They poison the slugs, and the hedgehogs that eat them, so please use other methods. Ponds are wonderful for wildlife, and hedgehogs are surprisingly good swimmers. The problem is getting out again. Steep sides can trap them, so every pond should have a ramp, even a few stones piled up at one edge, so that a hedgehog can climb out. Garden tools are a risk too: a strimmer can badly injure a hedgehog sleeping in long grass, so check before you cut.',
          at: 203.33,
        },
        {
          speaker: 'Speaker',
          text: "And in the autumn, if you've built a pile of leaves and branches, remember that to a hedgehog it looks like the perfect place to sleep. Always check it carefully, or better still move it, before you light a bonfire.",
          at: 235.92,
        },
        {
          speaker: 'Speaker',
          text: "That brings me to hibernation. From about November to March, hedgehogs sleep in nests they build from dry leaves, often under a hedge or a shed. Their heart rate falls from around two hundred beats a minute to about ten. They may wake once or twice in a mild spell, but they shouldn't be out and about for long.",
          at: 248.99,
        },
        {
          speaker: 'Speaker',
          text: "Finally, what should you do if you find a hedgehog that seems to need help? Remember that they're creatures of the night. A hedgehog that's out in the daytime is very probably ill, and it needs help quickly. Pick it up with gardening gloves, put it in a high-sided box with a towel, and ring a local rescue centre for advice. Please don't try to treat it yourself. Thank you. I'd be happy to take any questions.",
          at: 268.29,
        },
        {
          speaker: 'Narrator',
          text: 'That is the end of the Listening test. You now have two minutes to check your answers.',
          at: 296.54,
        },
      ],
    },
  ],
};
