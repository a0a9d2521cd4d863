// The floating windows' commands: the popup ("popup"), the island ("island"), the toasts
// ("toasts"), quick capture ("quick"), and showing or hiding the panel ("main"). Placed windows go
// through place_window(), so their bounds are recorded and re-asserted; quick capture is only
// moved. Also the "popup-closed" event and show_main_window() for the tray and a second start.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "lib/commands.h"
#include "lib/records.h"

namespace vindle {

Answer show_popup(const CommandContext& ctx, const PopupReq& req);
// Also records the new size in the popup's placement, so that the checks that follow showing the
// popup keep it instead of undoing it.
Answer resize_popup(const CommandContext& ctx, double width, double height);
// Why the popup hides: its page asked (a choice, a key, a press beside its content), or another
// window took the focus from it.
enum class PopupClose { kRequested, kFocusLost };
// Hides a visible popup and tells every page "popup-closed" with {"panelFocus": bool}: whether the
// panel was given the keyboard back, which a popup closed from inside does unless it was the
// update offer; the focus reaches the panel after the event, and where the window manager does not
// give it, the panel is told it lost the focus a moment later. An already hidden popup stays quiet.
Answer hide_popup(const CommandContext& ctx, PopupClose why = PopupClose::kRequested);
// The island and the toasts window show, and take the pointer, only where their pages say they
// draw (`drawn`; empty: the whole window): their transparent margins lie over the panel.
Answer show_island(const CommandContext& ctx, double width, double height, std::uint64_t monitor,
                   const DrawnAreas& drawn = {});
Answer hide_island(const CommandContext& ctx);
Answer show_toasts(const CommandContext& ctx, double width, double height, double pad,
                   const std::string& side, const DrawnAreas& drawn = {});
Answer hide_toasts(const CommandContext& ctx);
Answer show_quick_window(const CommandContext& ctx);
Answer hide_quick_window(const CommandContext& ctx);
Answer set_panel_visible(const CommandContext& ctx, bool visible, bool focus);

// Brings the panel forward: shown without activation, unminimised, focused; errors are ignored.
void show_main_window(const CommandContext& ctx);

// Raises the island and the toasts window, those of them that are shown, above the panel. Run
// after the panel is shown or takes the focus (either puts it on top; so does a window manager
// that activates it), and by the commands that show the two: the notices hang below the pill,
// over the top panel, and a toast would otherwise be hidden by the panel it speaks of.
void keep_floating_above(const CommandContext& ctx);

}  // namespace vindle
