// Testing Library's waits (findBy…, waitFor) give up after one second by default, which turns a
// busy machine into a failed test. They wait here as long as a case may run: what they wait for
// either comes or the case is a hang, which the suite's own limit reports.
import { configure } from "@testing-library/dom";

configure({ asyncUtilTimeout: 110_000 });
