// The font faces a window's first screen draws with, fetched as soon as the page's stylesheet is
// in: a window that is not shown yet lays nothing out, so the faces would otherwise be asked for
// only when it first shows, and that first paint would wait for them.
export const FIRST_FACES: readonly string[] = [
  '400 1em "Plus Jakarta Sans"', '500 1em "Plus Jakarta Sans"', '600 1em "Plus Jakarta Sans"', '700 1em "Plus Jakarta Sans"',
  '600 1em "Outfit"', '700 1em "Outfit"', '500 1em "JetBrains Mono"',
];

/**
 * Starts loading the first faces once every stylesheet linked by `doc` has loaded (before that the
 * page knows no faces to load). A face that fails to load is drawn with the fallback font.
 */
export function preloadFirstFaces(doc: Document): void {
  const fonts = doc.fonts as FontFaceSet | undefined;
  if (!fonts) return;
  const load = () => {
    for (const face of FIRST_FACES) void fonts.load(face).catch(() => undefined);
  };
  const pending = [...doc.querySelectorAll<HTMLLinkElement>('link[rel="stylesheet"]')].filter((l) => l.sheet === null);
  let left = pending.length;
  if (left === 0) return load();
  const settled = () => {
    if (--left === 0) load();
  };
  for (const link of pending) {
    link.addEventListener("load", settled, { once: true });
    link.addEventListener("error", settled, { once: true });
  }
}
