#pragma once
// Watches for the module's windows while an entry point runs on the test's
// thread: works each expected window in turn, records every window it saw,
// and dismisses any unexpected one so that a failing test ends.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/windows/TestThread.h"
#include "tests/support/windows/WindowDriver.h"

constexpr const char* StatusCaption = "PLOM";
constexpr const char* BugCaption = "Bug alert!";
constexpr const char* SetupCaption = "PLOMLoader Setup";

struct SeenWindow {
    std::string Caption;
    std::vector<std::string> Texts;  // every non-empty child text, in order

    bool Shows(const std::string& text) const {
        for (const std::string& t : Texts)
            if (t.find(text) != std::string::npos) return true;
        return false;
    }
};

struct ExpectedWindow {
    std::string Caption;
    std::function<void(HWND)> Act;  // nil: dismiss it as a user would
};

class WindowWatch {
public:
    explicit WindowWatch(std::vector<ExpectedWindow> expected = {})
        : expected_(std::move(expected)), thread_([this] { Loop(); }) {}
    ~WindowWatch() { Stop(); }

    // Call after the entry point returned.
    const std::vector<SeenWindow>& Stop() {
        stop_ = true;
        thread_.Join();
        return seen_;
    }

    // The usual way to end each kind of window.
    static void Dismiss(HWND w) {
        using namespace windriver;
        const std::string caption = WindowText(w);
        HWND button = caption == BugCaption      ? FindChild(w, "Button", "Close")
                      : caption == StatusCaption ? FindChild(w, "Button", "OK")
                                                 : nullptr;
        if (button)
            ClickButton(button);
        else
            SendClose(w);
    }

private:
    void Loop() {
        size_t next = 0;
        while (!stop_) {
            for (const char* caption : {StatusCaption, BugCaption, SetupCaption}) {
                HWND w = FindWindowA(nullptr, caption);
                if (!w || !IsWindowVisible(w)) continue;
                SeenWindow s{caption, {}};
                for (const windriver::ChildWindow& c : windriver::Children(w))
                    if (!c.text.empty()) s.Texts.push_back(c.text);
                seen_.push_back(s);
                if (next < expected_.size() && expected_[next].Caption == caption && expected_[next].Act)
                    expected_[next].Act(w);
                else
                    Dismiss(w);
                ++next;
                windriver::WaitUntilGone(w, 5000);
            }
            Sleep(5);
        }
    }

    std::vector<ExpectedWindow> expected_;
    std::vector<SeenWindow> seen_;
    std::atomic<bool> stop_{false};
    TestThread thread_;  // last: starts once the rest is in place
};
