// Writing of the built-in practice test. The figures in `chart_data` are the ones drawn in
// assets/practice/academic-1/task1-chart.svg; change both together.
import type { WritingSection } from '../../package/types';

const task1Prompt = [
  'You should spend about 20 minutes on this task.',
  'The chart below shows the average number of hours per week that people aged 16 to 24 in one European country spent on five leisure activities in 2000, 2010 and 2020.',
  'Summarise the information by selecting and reporting the main features, and make comparisons where relevant.',
  'Write at least 150 words.',
].join('\n\n');

const task1ChartData = [
  'Grouped bar chart: "Young people’s leisure time, 2000–2020". Average hours per week spent by people aged 16 to 24 in one European country on five leisure activities, in 2000, 2010 and 2020.',
  'Watching television: 14.5 hours (2000), 11.0 hours (2010), 6.5 hours (2020).',
  'Online activities (social media and games): 2.0 hours (2000), 9.5 hours (2010), 17.0 hours (2020).',
  'Meeting friends in person: 9.0 hours (2000), 7.5 hours (2010), 5.0 hours (2020).',
  'Sport and exercise: 5.0 hours (2000), 5.5 hours (2010), 4.5 hours (2020).',
  'Reading for pleasure: 4.0 hours (2000), 3.0 hours (2010), 2.5 hours (2020).',
].join('\n');

const task2Prompt = [
  'You should spend about 40 minutes on this task.',
  'Write about the following topic:',
  'In many countries, a growing number of employees now work from home for some or all of the week. Some people believe that this benefits both workers and employers, while others think that it has more disadvantages than advantages.',
  'Discuss both these views and give your own opinion.',
  'Give reasons for your answer and include any relevant examples from your own knowledge or experience.',
  'Write at least 250 words.',
].join('\n\n');

export const writing: WritingSection = {
  minutes: 60,
  tasks: [
    {
      number: 1,
      kind: 'task1',
      prompt: task1Prompt,
      image: 'task1-chart.svg',
      chart_data: task1ChartData,
      min_words: 150,
    },
    { number: 2, kind: 'task2', prompt: task2Prompt, min_words: 250 },
  ],
};
