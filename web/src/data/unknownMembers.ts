// Members of a document this version does not know (a collection a newer version added, say),
// merged between two copies without knowing what they mean: a member only one copy holds is kept;
// one that both hold as maps of records is merged record by record, the newer version winning as
// for the known collections (versions.ts); any other value of both is taken from the first copy.
import { hasOwn as has, setMember } from "./members";
import { isObj } from "./normalize";
import type { Obj } from "./normalize";
import { compareVersions } from "./versions";

function mergeRecords(a: Obj, b: Obj): Obj {
  const out: Obj = { ...a };
  for (const id of Object.keys(b)) {
    const mine = out[id];
    const theirs = b[id];
    if (!has(out, id)) setMember(out, id, theirs);
    else if (isObj(mine) && isObj(theirs) && compareVersions(theirs, mine) > 0) setMember(out, id, theirs);
  }
  return out;
}

/** The members of `a` and `b` merged; `a` wins where neither can be merged record by record. */
export function mergeUnknown(a: Obj, b: Obj): Obj {
  const out: Obj = { ...a };
  for (const k of Object.keys(b)) {
    if (!has(out, k)) setMember(out, k, b[k]);
    else if (isObj(out[k]) && isObj(b[k])) setMember(out, k, mergeRecords(out[k] as Obj, b[k] as Obj));
  }
  return out;
}
