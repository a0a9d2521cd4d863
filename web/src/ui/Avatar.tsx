// The account's avatar: its picture, or the initials of its name.
import { useStore } from "../store";
import { initials } from "./shell";

export function Avatar({ big = false }: { big?: boolean }) {
  const account = useStore((s) => s.account);
  return (
    <span className={big ? "avatar lg" : "avatar"}>
      {account?.picture ? (
        <img src={account.picture} alt="" referrerPolicy="no-referrer" />
      ) : (
        initials(account?.name || "Vindle")
      )}
    </span>
  );
}
