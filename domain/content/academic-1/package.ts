// The built-in test, assembled from its three sections. Loaded lazily through the catalogue.
import type { TestPackage } from '../../package/types';
import { listening } from './listening';
import { reading } from './reading';
import { writing } from './writing';

export const testPackage: TestPackage = {
  title: 'Academic Practice Test 1',
  variant: 'academic',
  description:
    'A full IELTS Academic mock test written for this application: Listening, Reading and Writing.',
  listening,
  reading,
  writing,
};
