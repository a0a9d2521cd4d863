// The maker's logo, in its light or dark drawing as the theme asks (the stylesheet picks one).
// With `onClick` it is a button (on the settings index it opens "Acerca de Vindle").
export function MakerMark({ onClick }: { onClick?: () => void }) {
  const images = (
    <>
      <img className="on-light" src="/maker-logo-light.png" alt="" />
      <img className="on-dark" src="/maker-logo-dark.png" alt="" />
    </>
  );
  return onClick ? (
    <button type="button" className="cvm-mark" aria-label="vindle studio" onClick={onClick}>
      {images}
    </button>
  ) : (
    <span className="cvm-mark" role="img" aria-label="vindle studio">
      {images}
    </span>
  );
}
