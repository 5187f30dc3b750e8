// The General Training practice test, assembled from its three sections. Loaded lazily through
// the catalogue.
import type { TestPackage } from '../../package/types';
import { listening } from './listening';
import { reading } from './reading';
import { writing } from './writing';

export const testPackage: TestPackage = {
  title: 'General Training Practice Test 1',
  variant: 'general',
  description:
    'A full IELTS General Training mock test written for this application: Listening, Reading and Writing.',
  listening,
  reading,
  writing,
};
