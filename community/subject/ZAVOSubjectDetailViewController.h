#pragma once
// ZAVOSubjectDetailViewController: the page "专题详情" of one subject: its
// list (ZAVOSubjectDetailTableView) below the title bar, refreshed once
// with the loading HUD when the page loads and on pull to refresh.
//
// The router passes the stored subject ("subject"); `zavo --open` passes
// "subjectId" (the stored subject, else one made from "subjectId", "title"
// and "coverImg").
#include "frame/base/ZAVOBaseViewController.h"

#include <memory>
#include <string>

class Subject;
class ZAVOScreenArguments;
class ZAVOSubjectDetailTableView;

class ZAVOSubjectDetailViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kTitle = "专题详情";

    ZAVOSubjectDetailViewController();
    ~ZAVOSubjectDetailViewController() override;

    static std::shared_ptr<ZAVOSubjectDetailViewController> makeWithArguments(const ZAVOScreenArguments& arguments);

    const std::shared_ptr<Subject>& subject() const { return m_subject; }
    void setSubject(std::shared_ptr<Subject> subject) { m_subject = std::move(subject); }
    // Made on first use.
    const std::shared_ptr<ZAVOSubjectDetailTableView>& tableView();

    std::string className() const override { return "ZAVOSubjectDetailViewController"; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    std::shared_ptr<Subject> m_subject;
    std::shared_ptr<ZAVOSubjectDetailTableView> m_tableView;
};
