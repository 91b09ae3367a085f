#pragma once
// Test helper: a view controller that writes each step of its life ("a.load",
// "a.willAppear", "a.didAppear", "a.willDisappear", "a.didDisappear") to a
// shared log, so that container tests can check the order of appearance
// calls across screens.
#include "platform/ui/core/ViewController.h"

#include <string>
#include <vector>

namespace ui {

class LoggingViewController : public ViewController {
public:
    using Log = std::vector<std::string>;

    LoggingViewController(std::string name, Log* log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    const std::string& name() const { return m_name; }

protected:
    void viewDidLoad() override { record("load"); }
    void viewWillAppear(bool) override { record("willAppear"); }
    void viewDidAppear(bool) override { record("didAppear"); }
    void viewWillDisappear(bool) override { record("willDisappear"); }
    void viewDidDisappear(bool) override { record("didDisappear"); }
    void record(const std::string& step) { m_log->push_back(m_name + "." + step); }

private:
    std::string m_name;
    Log* m_log;
};

} // namespace ui
