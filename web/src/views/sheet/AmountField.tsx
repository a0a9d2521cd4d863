// The sheet's money amount: typed as es-AR writes it ("12.500,50"), shown back the same way. The
// engine's number input reads a dot as the decimal point and drops what it cannot read, so
// "12.500,50" came out empty or as 12.5005; this field reads the text itself (data/money.ts).
// A typed amount is read when the field is left (or on Enter): "12.5" on its way to "12.500" is
// not yet what the user means. Text that is not an amount leaves the stored one as it was, shows
// it again and says why.
import { useEffect, useState } from "react";
import { AMOUNT_EXAMPLE, amountText, NOT_AN_AMOUNT, readMoneyText } from "../../data/money";

export interface AmountFieldProps {
  value: number | null;
  onChange: (amount: number | null) => void;
  label: string;
}

export function AmountField({ value, onChange, label }: AmountFieldProps) {
  const [draft, setDraft] = useState(() => amountText(value));
  const [unread, setUnread] = useState(false);

  // A change from elsewhere (a sync) shows at once unless it is what is typed.
  useEffect(() => {
    setDraft((d) => (readMoneyText(d) === value ? d : amountText(value)));
  }, [value]);

  // Leaving a field that still shows the stored amount keeps what the last leave said about it,
  // and never rounds a stored amount with more than two decimals to the cents it shows.
  const leave = () => {
    if (draft === amountText(value)) return;
    const read = readMoneyText(draft);
    setUnread(read === NOT_AN_AMOUNT);
    if (read === NOT_AN_AMOUNT) {
      setDraft(amountText(value));
      return;
    }
    if (read !== value) onChange(read);
    setDraft(amountText(read));
  };

  return (
    <>
      <input type="text" inputMode="decimal" autoComplete="off" placeholder="0" aria-label={label} value={draft}
        aria-invalid={unread || undefined}
        onChange={(e) => {
          setDraft(e.target.value);
          setUnread(false);
        }}
        onBlur={leave} onKeyDown={(e) => e.key === "Enter" && leave()} />
      {unread && <p className="field-err" role="alert">{`No entendimos el monto: escribilo como ${AMOUNT_EXAMPLE}`}</p>}
    </>
  );
}
