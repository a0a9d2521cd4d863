// Writing and reading a member of a map whose names come from outside. Any name is a member like
// any other, "__proto__", "constructor" or "toString" included: a plain assignment of "__proto__"
// would set the object's prototype instead (and the member would vanish from the written JSON),
// and a plain read of "constructor" finds the prototype's function where the map has no member.
// JSON.parse, object spread and JSON.stringify already treat every name as a member; these two
// cover what assignment and reading do not.
import type { Obj } from "./normalize";

export const hasOwn = (o: object, k: string): boolean => Object.prototype.hasOwnProperty.call(o, k);

/** Sets `o`'s own member `k`, whatever its name. */
export function setMember(o: Obj, k: string, v: unknown): void {
  if (k === "__proto__") Object.defineProperty(o, k, { value: v, writable: true, enumerable: true, configurable: true });
  else o[k] = v;
}
