#pragma once
// The page around the game when it runs in a browser; on the desktop there is none, and
// these ask nothing and show nothing.

#include <string_view>

namespace platform {

// The game runs in a browser's page (not on the desktop, not in node).
bool HasHostPage();

// The browser reports a touch screen as its main pointer (a phone or a tablet): the player
// drives with fingers, so the on-screen controls belong on. False on the desktop and in node.
bool HostPageHasTouchScreen();

// Shows a value of the running game on the page, as window.kavoPage.state[name], for the
// page's own scripts and for tests that drive the page from outside. Does nothing without a
// page. `name` is an identifier of letters, digits and '_'; any other name is ignored.
void ShowOnHostPage(std::string_view name, double value);

}  // namespace platform
