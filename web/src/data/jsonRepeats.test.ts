import { describe, expect, it } from "vitest";
import { repeatsKey } from "./jsonRepeats";

describe("a key repeated inside one object", () => {
  it.each([
    ['{"a":1,"a":2}', true],
    ['{"data":{"items":{"i1":{}},"items":{"i4":{}}}}', true],
    ['{"a":[{"x":1,"y":{"z":[{"q":1,"q":2}]}}]}', true],
    ['{"a":1,"\\u0061":2}', true],
    ['{"a\\"b":1,"a\\"b":2}', true],
    ['{"a":{"x":1},"b":{"x":1}}', false],
    ['[{"a":1},{"a":1}]', false],
    ['{"a":"{\\"a\\":1,\\"a\\":2}","b":"a"}', false],
    ['{"a\\\\":1,"a":2}', false],
    ['{"a":["a","a"],"b":{"a":"a"}}', false],
    ['"a"', false],
    ["[]", false],
  ])("%s → %s", (text, repeats) => {
    expect(() => JSON.parse(text)).not.toThrow();
    expect(repeatsKey(text)).toBe(repeats);
  });
});
