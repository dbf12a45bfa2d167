// The project page on screen: built from the page field table whenever the page list selects a
// page (or another project opens), filled from the current project, and written back field by
// field when a field loses the focus and as a whole before the project is left, saved or built.
// Tabbed pages show one form per tab and remember the tab in their setting.
#pragma once
#include <cstdint>

struct MainWindow;
struct FormView;
struct TabControl;
struct Window;

namespace cmd {
constexpr uint32_t FieldLeft = 10020;     // 1: the field's control, when it loses the focus
constexpr uint32_t PageTab = 10510;       // 1: the tab control of the page, when its tab changes
}  // namespace cmd

// Builds page `page` in the main window's page area (the old one's list editors commit first).
void PageBuild(MainWindow* w, int32_t page);
// Writes every live field of the page into the project (nothing while the pages are not live).
void PageCommit(MainWindow* w);
// Forgets the page's state (the window goes).
void PageRelease(MainWindow* w);
// The check before a build: shows the first required field the project leaves empty (its page,
// its tab, the focus in it) and answers false; true when none is empty.
bool PageRequiredFilled(MainWindow* w);
// Runs a command of the page's fields; kNotHandled when it is none.
uint8_t PageCommand(MainWindow* w, uint32_t command, uintptr_t argument);

// What the page shows: the form holding field n, its control; the tab control (none on pages
// without tabs); whether field n is live (its value reaches the project).
FormView* PageForm(MainWindow* w, uint8_t field);
Window* PageControl(MainWindow* w, uint8_t field);
TabControl* PageTabControl(MainWindow* w);
bool PageFieldLive(MainWindow* w, uint8_t field);
