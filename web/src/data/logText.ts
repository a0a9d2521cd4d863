// A text from outside (a value in Google's redirect) as it may appear in one line of the log: in
// double quotes, with every character that could end the line or steer a terminal escaped. The
// C0 controls and DEL, the C1 controls (U+0080 to U+009F: U+0085 is a line break to some readers,
// U+009B starts a terminal command) and the line and paragraph separators U+2028 and U+2029
// become \uXXXX; a backslash and a double quote are escaped so the quotes stay unambiguous.
// JSON.stringify leaves all but the C0 controls as they are.

const UNSAFE = /[\u0000-\u001f\u007f-\u009f\u2028\u2029"\\]/g;

function escapeOne(c: string): string {
  if (c === '"' || c === "\\") return `\\${c}`;
  return `\\u${c.charCodeAt(0).toString(16).padStart(4, "0")}`;
}

/** `text` quoted for one log line, every control and line-separator character escaped. */
export function quoteForLog(text: string): string {
  return `"${text.replace(UNSAFE, escapeOne)}"`;
}
