#pragma once
// ZAVOSearchQuestionResultTableView: the questions found for a keyword, the
// list of the question search page and the first segment of the home
// search. Its table header is the hot words ("大家都在搜"); a tap on a word
// searches it and empties the host's search bar. Results show under
// "   搜索到的提问" in the order the service numbered them
// (`Question::searchIndex`, list tag 8), the split words of the keyword
// coloured in each row; 0.05 s after a search the first row scrolls to the
// top, however few the results (room under them lets it). Without a result a no-result view invites the user to ask ("提问"
// opens the ask guide).
//
// Hot words: load() asks the search host once at start-up (the app runs it
// right after the screen registry is filled, before the app delegate starts,
// so the request goes out before the common headers are set) and keeps a
// reply with words under "question_keywords": only texts, at most 60
// (more are logged and dropped); a reply without any keeps the stored
// ones. hotKeywordArray() reads the setting on every call; no stored text
// (or a value of another kind) gives the ten defaults. A header already
// made keeps its words.
//
// Making the list's query deletes the tag-8 questions, so a list opened
// anew shows no old results. The rows are the questions area's question
// row, made by name ("ZAVOQuestionCell") with the words to colour, one per
// question until the results change. Main loop only.
#include "home/search/ZAVOSearchHeaderView.h"
#include "home/search/ZAVOSearchResultList.h"
#include "platform/foundation/Json.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Question;

class ZAVOSearchQuestionResultTableView : public ZAVOSearchResultList,
                                          public virtual ZAVORetrieveMoreProtocol,
                                          public virtual ZAVOFetchedResultsProtocol {
public:
    static constexpr const char* kKeywordsSetting = "question_keywords";
    static constexpr size_t kMaxHotWords = 60;
    static constexpr const char* kCellIdentifier = "QuestionCell";
    static constexpr const char* kSectionTitle = "   搜索到的提问";
    static constexpr const char* kNoneResultText = "没有找到相关问题\n你可以向宝妈们";
    static constexpr const char* kAskTitle = "提问";
    static constexpr double kHeaderHeight = 110;
    static constexpr double kScrollDelay = 0.05;
    static const std::vector<std::string>& defaultHotWords();

    explicit ZAVOSearchQuestionResultTableView(ui::Rect frame);
    ~ZAVOSearchQuestionResultTableView() override;

    // Asks for the hot words once (see above).
    static void load();
    // The texts among `words` (at most 60; null or another kind: none).
    static std::vector<std::string> hotWordsFrom(const platform::Json& words);
    // The stored hot words, else the defaults.
    static std::vector<std::string> hotKeywordArray();

    const std::shared_ptr<ZAVOSearchHeaderView>& headerView() const { return m_headerView; }
    const std::vector<std::string>& keywordsArray() const { return m_keywordsArray; }
    // The ask button of the no-result view, null while none shows.
    ui::Button* askButton() const;

    void retrieveMore() override;
    void initfetchedResultsController() override;
    void checkNoContentView() override;
    void reloadDataTableView() override;
    void controllerWillChangeContent(platform::store::FetchedResultsController& controller) override;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOSearchQuestionResultTableView"; }

protected:
    void sendSearch(uint64_t number) override;

private:
    std::shared_ptr<Question> questionAt(const ui::IndexPath& indexPath);
    // The row's cell, made by name on first need.
    std::shared_ptr<ui::TableViewCell> rowCell(const std::shared_ptr<Question>& question);
    void scrollToFirstResult();
    // Room under the rows so that the first can be scrolled to the top.
    void makeRoomForFirstResult(bool found);

    std::shared_ptr<ZAVOSearchHeaderView> m_headerView;
    std::vector<std::string> m_keywordsArray;
    std::map<const Question*, std::shared_ptr<ui::TableViewCell>> m_cells;
    // What makeRoomForFirstResult added to the list's bottom inset.
    double m_roomForFirstResult = 0;
};
