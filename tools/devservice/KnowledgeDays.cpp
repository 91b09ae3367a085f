#include "tools/devservice/KnowledgeDays.h"

#include "tools/devservice/AccountState.h"
#include "tools/devservice/DevServer.h"
#include "tools/devservice/SampleIndex.h"
#include "tools/devservice/ServiceClock.h"
#include "tools/devservice/ServiceReplies.h"
#include "tools/devservice/ServiceMemory.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

namespace devservice {

namespace {

using Json = nlohmann::json;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t civilDayNumber(KnowledgeDays::Day d)
{
    const int64_t y = d.month <= 2 ? d.year - 1 : d.year;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (d.month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

KnowledgeDays::Day civilFromDayNumber(int64_t z)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    return { int(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day };
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// `from` moved on by whole months, its day kept within the month reached.
KnowledgeDays::Day addMonths(KnowledgeDays::Day from, int months)
{
    const int index = from.year * 12 + (from.month - 1) + months;
    KnowledgeDays::Day to { index / 12, index % 12 + 1, 0 };
    to.day = std::min(from.day, daysInMonth(to.year, to.month));
    return to;
}

// The most whole steps of `months` each that keep `from` on or before `to`;
// `from` is moved on by them.
int wholeSteps(KnowledgeDays::Day& from, KnowledgeDays::Day to, int months)
{
    const int64_t target = civilDayNumber(to);
    int n = 0;
    while (civilDayNumber(addMonths(from, (n + 1) * months)) <= target)
        ++n;
    from = addMonths(from, n * months);
    return n;
}

std::string ageText(int years, int months, int days)
{
    if (years > 0) {
        if (months > 0)
            return "宝宝" + std::to_string(years) + "岁" + std::to_string(months) + "个月";
        if (days > 0)
            return "宝宝" + std::to_string(years) + "岁零" + std::to_string(days) + "天";
        return "宝宝" + std::to_string(years) + "岁";
    }
    if (days > 0)
        return "宝宝" + std::to_string(months) + "个月" + std::to_string(days) + "天";
    return "宝宝" + std::to_string(months) + "个月";
}

// The caller's baby birthday: as the run set it, else her sample profile's.
std::optional<KnowledgeDays::Day> birthdayOf(DevServer& server, const AccountState* accounts, int64_t uid)
{
    if (uid <= 0)
        return std::nullopt;
    if (accounts) {
        Json changes = accounts->profileChanges(uid);
        if (auto it = changes.find("babyBirthday"); it != changes.end())
            return it->is_string() ? KnowledgeDays::dayOf(it->get<std::string>()) : std::nullopt;
    }
    Json profile = ServiceReplies::sampleEnvelope(server, "user/profile/view.json", Json { { "queryUid", uid } });
    const Json& user = profile.contains("result") ? profile["result"] : Json();
    if (!user.is_object() || SampleIndex::integerOf(user, "uid", 0) != uid || !user.value("babyBirthday", Json()).is_string())
        return std::nullopt;
    return KnowledgeDays::dayOf(user["babyBirthday"].get<std::string>());
}

// The birthday the app counts a baby's days from, when the service has
// none of hers (a guest's is on the phone alone): every request carries the
// day the app shows today ("dayType" and "dayCount" headers, day 1 being
// the birthday), so the birthday is that many days before the service's
// today; without them the day asked is taken as today.
KnowledgeDays::Day birthdayOfTheApp(const RecordedRequest& r, int64_t dayCount)
{
    auto today = KnowledgeDays::dayOf(ServiceClock::todayText());
    if (!today)
        return {};
    int64_t shown = dayCount;
    if (r.header("dayType") == std::to_string(KnowledgeDays::kBabyDays)) {
        const std::string header = r.header("dayCount");
        if (!header.empty() && header.size() <= 6 && std::all_of(header.begin(), header.end(), [](char c) { return c >= '0' && c <= '9'; })
            && std::stoll(header) >= 1)
            shown = std::stoll(header);
    }
    return KnowledgeDays::addDays(*today, -(shown - 1));
}

// What a baby's day card says from one month of age on (until the next
// row's): the average length and weight of a baby of that age, and the
// tasks of the age (the last one the father's); the keys are the
// catalogue's.
// A stage's three tasks (the last one of type 1) and its two keys, as the
// day's article lists them.
void putTasksAndKeys(Json& article, const char* const (&stageTasks)[3], const std::pair<int, const char*> (&stageKeys)[2],
    int firstTaskId, const Json& made)
{
    Json tasks = Json::array();
    int n = 0;
    for (const char* task : stageTasks) {
        ++n;
        tasks.push_back(Json { { "taskId", firstTaskId + n }, { "articleUserId", 0 }, { "seqId", n }, { "title", task },
            { "taskType", n == int(std::size(stageTasks)) ? 1 : 0 }, { "sortBy", n }, { "createTime", made } });
    }
    article["articleTasks"] = std::move(tasks);
    Json keys = Json::array();
    n = 0;
    for (auto [keyId, name] : stageKeys) {
        ++n;
        keys.push_back(Json { { "seqId", n }, { "articleUserId", 0 }, { "keyId", keyId }, { "sortBy", n }, { "name", name } });
    }
    article["articleKeys"] = std::move(keys);
}

struct BabyStage {
    int fromMonth;
    const char* title;
    const char* text;
    const char* length;
    const char* weight;
    const char* tasks[3];
    std::pair<int, const char*> keys[2];
};

constexpr BabyStage kBabyStages[] = {
    { 0, "新生宝宝：按需喂奶，护理好脐带", "新生宝宝每天要吃8到12次奶，脐带脱落前保持干燥，留意黄疸是否消退。", "50cm", "3.3kg",
        { "按需喂奶，记下每次吃奶的时间", "每天给脐带消毒", "爸爸学着给宝宝洗澡" }, { { 38, "脐带" }, { 34, "黄疸" } } },
    { 1, "宝宝一个月：满月体检别忘了", "宝宝能短暂抬头了，每天趴一会儿练练颈部力量，满月后去做第一次体检。", "55cm", "4.5kg",
        { "带宝宝做满月体检", "接种乙肝疫苗第二针", "晚上换妈妈睡个好觉" }, { { 32, "体检" }, { 33, "疫苗" } } },
    { 2, "宝宝两个月：会对你笑了", "宝宝开始会逗笑，多和宝宝说话、对视，吐奶多时喂完竖抱拍嗝。", "58cm", "5.6kg",
        { "接种脊灰疫苗", "每天让宝宝趴一会儿", "对着宝宝唱首歌" }, { { 33, "疫苗" }, { 35, "吐奶" } } },
    { 3, "宝宝三个月：抬头稳了", "宝宝俯卧时能稳稳抬头，开始用手抓东西，有的宝宝会暂时厌奶。", "61cm", "6.4kg",
        { "给宝宝准备摇铃", "记录每天的奶量", "陪宝宝练习抬头" }, { { 43, "厌奶" }, { 37, "睡眠" } } },
    { 4, "宝宝四个月：学翻身", "宝宝开始学翻身，床边要有护栏，别让宝宝独自待在床上。", "63cm", "7.0kg",
        { "装好床边护栏", "带宝宝做四个月体检", "陪宝宝练习翻身" }, { { 32, "体检" }, { 37, "睡眠" } } },
    { 5, "宝宝五个月：准备添加辅食", "宝宝对大人吃饭感兴趣了，可以准备辅食工具，皮肤干要勤抹保湿霜。", "65cm", "7.5kg",
        { "准备辅食碗勺", "了解辅食添加的顺序", "带宝宝去公园晒太阳" }, { { 21, "辅食" }, { 36, "湿疹" } } },
    { 6, "宝宝六个月：第一口辅食", "从强化铁米粉开始，一次只加一种新食物，观察三天没有过敏再换。", "67cm", "7.9kg",
        { "给宝宝做第一口米粉", "带宝宝做六个月体检", "给宝宝拍张吃辅食的照片" }, { { 21, "辅食" }, { 32, "体检" } } },
    { 7, "宝宝七个月：会坐了", "宝宝能独坐一会儿，开始长牙，用纱布给宝宝清洁牙龈。", "69cm", "8.3kg",
        { "给宝宝准备磨牙棒", "用纱布清洁牙龈", "陪宝宝玩积木" }, { { 23, "出牙" }, { 21, "辅食" } } },
    { 8, "宝宝八个月：学爬行", "宝宝开始学爬，给宝宝一块安全的地方，多陪伴，多交流。", "70cm", "8.6kg",
        { "给宝宝准备爬行垫", "辅食里加点肉泥", "陪宝宝玩藏猫猫" }, { { 21, "辅食" }, { 23, "出牙" } } },
    { 9, "宝宝九个月：扶着站起来了", "宝宝能扶着东西站起来，家具的尖角要包好，辅食可以做成小颗粒。", "72cm", "8.9kg",
        { "给桌角装防撞条", "辅食做成小颗粒", "陪宝宝练习扶站" }, { { 21, "辅食" }, { 23, "出牙" } } },
    { 10, "宝宝十个月：会叫爸爸妈妈了", "宝宝开始模仿发音，多和宝宝说话、读绘本，练习用杯子喝水。", "73cm", "9.2kg",
        { "每天给宝宝读一本绘本", "练习用杯子喝水", "陪宝宝玩拍手游戏" }, { { 21, "辅食" }, { 37, "睡眠" } } },
    { 12, "宝宝一岁：迈出第一步", "宝宝开始学走路，选一双软底学步鞋，一岁体检别忘了。", "75cm", "9.6kg",
        { "带宝宝做一岁体检", "给宝宝买一双学步鞋", "牵着宝宝学走路" }, { { 32, "体检" }, { 44, "断奶" } } },
    { 15, "宝宝一岁三个月：走得稳了", "宝宝走得越来越稳，饭菜可以和大人一样，只是要软烂少盐。", "79cm", "10.3kg",
        { "让宝宝自己拿勺吃饭", "按时接种疫苗", "带宝宝去草地上走走" }, { { 33, "疫苗" }, { 21, "辅食" } } },
    { 18, "宝宝一岁半：会说的词越来越多", "宝宝会说的词越来越多，多回应宝宝的话，教宝宝认五官。", "82cm", "10.9kg",
        { "带宝宝做一岁半体检", "教宝宝认五官", "陪宝宝搭积木" }, { { 32, "体检" }, { 37, "睡眠" } } },
    { 21, "宝宝一岁九个月：爱说“不”了", "宝宝有了自己的主意，常常说“不”，耐心一点，给宝宝两个选择。", "85cm", "11.5kg",
        { "给宝宝两个选择，让宝宝自己挑", "带宝宝刷牙", "陪宝宝踢皮球" }, { { 23, "出牙" }, { 37, "睡眠" } } },
    { 24, "宝宝两岁：学着自己上厕所", "宝宝两岁了，可以准备小马桶，慢慢学着自己上厕所。", "87cm", "12.2kg",
        { "给宝宝准备小马桶", "带宝宝做两岁体检", "陪宝宝玩过家家" }, { { 32, "体检" }, { 37, "睡眠" } } },
    { 30, "宝宝两岁半：准备上幼儿园", "宝宝快上幼儿园了，练习自己吃饭、穿鞋，按时午睡。", "92cm", "13.3kg",
        { "练习自己穿鞋", "去看看附近的幼儿园", "带宝宝去图书馆" }, { { 37, "睡眠" }, { 33, "疫苗" } } },
    { 36, "宝宝三岁：上幼儿园啦", "宝宝上幼儿园了，分离焦虑很常见，接送时间固定，多听宝宝讲幼儿园的事。", "96cm", "14.3kg",
        { "给宝宝准备幼儿园的用品", "带宝宝做三岁体检", "听宝宝讲幼儿园的一天" }, { { 32, "体检" }, { 37, "睡眠" } } },
    { 48, "宝宝四岁：爱问为什么", "宝宝什么都要问为什么，耐心回答，和宝宝一起找答案。", "103cm", "16.3kg",
        { "陪宝宝读一本科普绘本", "检查一次视力", "周末陪宝宝骑车" }, { { 32, "体检" }, { 37, "睡眠" } } },
    { 60, "宝宝五岁：准备上小学", "宝宝快上小学了，养成按时作息的习惯，学着整理自己的书包。", "110cm", "18.3kg",
        { "学着整理自己的书包", "每天按时睡觉", "陪宝宝下一盘棋" }, { { 32, "体检" }, { 37, "睡眠" } } },
    { 72, "宝宝六岁以后：多听孩子说说学校的事", "孩子上学了，养成好的作息和学习习惯，每天听孩子说说学校里的事。", "117cm", "20.7kg",
        { "陪孩子整理书包", "每年检查一次视力", "周末陪孩子运动一小时" }, { { 32, "体检" }, { 37, "睡眠" } } },
};

// The last month a card names; every later age has that card.
constexpr int kLastCardMonth = 72;

// A card's age as its title says it ("宝宝一岁三个月", "宝宝两岁半",
// "新生宝宝"), so that the title and the day's line ("宝宝1岁3个月") name
// the same age.
std::string cardAge(int months)
{
    static const char* const kNumbers[] = { "零", "一", "两", "三", "四", "五", "六", "七", "八", "九", "十", "十一" };
    if (months <= 0)
        return "新生宝宝";
    if (months >= kLastCardMonth)
        return "宝宝六岁以后";
    const int years = months / 12, rest = months % 12;
    if (years == 0)
        return std::string("宝宝") + kNumbers[rest] + "个月";
    std::string text = std::string("宝宝") + kNumbers[years] + "岁";
    if (rest == 6)
        return text + "半";
    return rest == 0 ? text : text + kNumbers[rest] + "个月";
}

const BabyStage& babyStage(int months)
{
    const BabyStage* stage = &kBabyStages[0];
    for (const BabyStage& s : kBabyStages)
        if (months >= s.fromMonth)
            stage = &s;
    return *stage;
}

// The age in whole months on the `dayCount`th day of a baby (day 1 being
// her birthday), by the calendar from the birthday where it is known.
int babyMonths(int64_t dayCount, std::optional<KnowledgeDays::Day> birthday)
{
    if (!birthday)
        return int((dayCount - 1) * 12 * 100 / 36525);
    KnowledgeDays::Day from = *birthday;
    return wholeSteps(from, KnowledgeDays::addDays(*birthday, dayCount - 1), 1);
}

// The title of the card of a baby `months` old: her age, then what her
// stage's card is about.
std::string babyTitle(int months)
{
    const std::string title = babyStage(months).title;
    const size_t colon = title.find("：");
    return cardAge(months) + (colon == std::string::npos ? std::string() : title.substr(colon));
}

// The page of the card of a baby `months` old.
std::string monthPage(int months)
{
    const BabyStage& stage = babyStage(months);
    const std::string title = babyTitle(months);
    return std::string("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>") + title
        + "</title>\n</head>\n<body>\n<h1>" + title + "</h1>\n<p>平均身长" + stage.length + "，平均体重" + stage.weight
        + "</p>\n<p>" + stage.text + "</p>\n<p>以上内容仅供参考，宝宝有任何不适，请及时咨询医生。</p>\n</body>\n</html>\n";
}

std::string monthPath(int months)
{
    return "web/article/a-baby-" + std::to_string(months) + "m.html";
}

// The day card of a baby `months` old: the sample card's form with her
// age's title and page, and her stage's texts, figures, tasks and keys.
void fillBabyCard(DevServer& server, Json& article, int months)
{
    months = std::clamp(months, 0, kLastCardMonth);
    const BabyStage& stage = babyStage(months);
    const Json made = article["articlePropertys"].is_array() && !article["articlePropertys"].empty()
        ? article["articlePropertys"][0].value("createTime", Json(0))
        : Json(0);
    article["articleId"] = "a-baby-" + std::to_string(months) + "m";
    article["url"] = server.url(monthPath(months));
    article["title"] = babyTitle(months);
    article["content"] = std::string("平均身长") + stage.length + "，平均体重" + stage.weight + "。" + stage.text;
    article["summaryTxt"] = article["content"];
    Json figures = Json::array();
    int n = 0;
    for (auto [note, title] : { std::pair { "平均身长", stage.length }, std::pair { "平均体重", stage.weight } }) {
        ++n;
        figures.push_back(Json { { "seqId", n }, { "propertyId", 500 + n }, { "articleUserId", 0 }, { "title", title }, { "note", note },
            { "sortBy", n }, { "createTime", made } });
    }
    article["articlePropertys"] = std::move(figures);
    putTasksAndKeys(article, stage.tasks, stage.keys, 600 + stage.fromMonth * 10, made);
}

// What a pregnancy's day card says from one week on (until the next row's):
// its title and words, its tasks (the last one the father's) and the
// catalogue's keys.
struct PregnancyStage {
    int fromWeek;
    const char* title;
    const char* text;
    const char* tasks[3];
    std::pair<int, const char*> keys[2];
};

constexpr PregnancyStage kPregnancyStages[] = {
    { 0, "孕早期：坚持补充叶酸", "受精卵正在着床，每天补充叶酸，远离烟酒，避免剧烈运动。",
        { "每天吃一片叶酸", "记下末次月经的日子", "爸爸戒烟戒酒" }, { { 4, "叶酸" }, { 15, "孕期运动" } } },
    { 6, "孕早期：去医院确认胎心", "这几周能在B超上看到胎心了，孕吐开始明显，少食多餐。",
        { "做B超确认胎心", "准备几样清淡的小零食", "陪老婆去医院" }, { { 4, "叶酸" }, { 14, "NT" } } },
    { 11, "孕11-13周：做NT检查", "NT检查要在孕11到13周+6天之间做，同时可以去医院建档。",
        { "预约NT检查", "去医院建档", "陪老婆做产检" }, { { 14, "NT" }, { 16, "无创" } } },
    { 14, "孕中期：唐筛的时候到了", "孕中期是最舒服的阶段，记得按时做唐筛，适当运动控制体重。",
        { "预约唐筛检查", "开始做孕妇操", "陪老婆散步半小时" }, { { 12, "唐筛" }, { 15, "孕期运动" } } },
    { 20, "孕中期：做大排畸检查", "这几周做大排畸检查，宝宝开始频繁踢你了，可以开始胎教。",
        { "预约大排畸检查", "每天抹妊娠纹油", "给宝宝读一段故事" }, { { 24, "胎教" }, { 18, "妊娠纹" } } },
    { 24, "孕24-28周：做糖耐检查", "糖耐检查前一天晚上十点后禁食，平时少吃甜食和水果。",
        { "预约糖耐检查", "少吃甜食和水果", "陪老婆做胎教" }, { { 13, "糖耐" }, { 24, "胎教" } } },
    { 28, "孕晚期：每天数胎动", "进入孕晚期，每天早中晚各数一小时胎动，两周做一次产检。",
        { "每天早中晚数胎动", "两周做一次产检", "爸爸给老婆按摩小腿" }, { { 15, "孕期运动" }, { 24, "胎教" } } },
    { 36, "孕晚期：准备待产包", "宝宝随时可能出生，待产包放在门口，熟悉去医院的路线。",
        { "准备好待产包", "每周做一次产检和胎心监护", "爸爸熟悉去医院的路线" }, { { 27, "待产包" }, { 25, "顺产" } } },
};

// The baby's average length and weight at the end of each week of the
// pregnancy (weeks 0 to 42; the last row stands for every week after).
constexpr std::pair<const char*, const char*> kPregnancyFigures[] = {
    { "0.1mm", "不足1g" }, { "0.1mm", "不足1g" }, { "0.1mm", "不足1g" }, { "0.2mm", "不足1g" }, { "1mm", "不足1g" },
    { "2mm", "不足1g" }, { "4mm", "不足1g" }, { "1cm", "不足1g" }, { "1.6cm", "1g" }, { "2.3cm", "2g" },
    { "3.1cm", "4g" }, { "4.1cm", "7g" }, { "5.4cm", "14g" }, { "7.4cm", "23g" }, { "9.3cm", "43g" },
    { "10.1cm", "70g" }, { "11.6cm", "100g" }, { "13cm", "140g" }, { "14.2cm", "190g" }, { "15.3cm", "240g" },
    { "25.6cm", "300g" }, { "27cm", "360g" }, { "27.8cm", "430g" }, { "28.9cm", "500g" }, { "30cm", "600g" },
    { "34.6cm", "660g" }, { "35.6cm", "760g" }, { "36.6cm", "875g" }, { "37.6cm", "1kg" }, { "38.6cm", "1.15kg" },
    { "39.9cm", "1.3kg" }, { "41.1cm", "1.5kg" }, { "42.4cm", "1.7kg" }, { "43.7cm", "1.9kg" }, { "45cm", "2.1kg" },
    { "46.2cm", "2.4kg" }, { "47.4cm", "2.6kg" }, { "48.6cm", "2.9kg" }, { "49.8cm", "3.1kg" }, { "50.7cm", "3.3kg" },
    { "51.2cm", "3.5kg" }, { "51.7cm", "3.6kg" }, { "51.5cm", "3.7kg" },
};

int pregnancyWeek(int64_t dayCount)
{
    return int(std::clamp<int64_t>((dayCount + 1) / 7, 0, int64_t(std::size(kPregnancyFigures)) - 1));
}

const PregnancyStage& pregnancyStage(int week)
{
    const PregnancyStage* stage = &kPregnancyStages[0];
    for (const PregnancyStage& s : kPregnancyStages)
        if (week >= s.fromWeek)
            stage = &s;
    return *stage;
}

std::string weekPath(int week)
{
    return "web/article/a-pregnancy-" + std::to_string(week) + "w.html";
}

// A week's body: its figures, then its stage's words.
std::string weekText(int week)
{
    const auto [length, weight] = kPregnancyFigures[week];
    return "孕" + std::to_string(week) + "周，宝宝身长约" + length + "，体重约" + weight + "。" + pregnancyStage(week).text;
}

std::string weekPage(int week)
{
    const PregnancyStage& stage = pregnancyStage(week);
    return std::string("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>") + stage.title
        + "</title>\n</head>\n<body>\n<h1>" + stage.title + "</h1>\n<p>" + weekText(week)
        + "</p>\n<p>以上内容仅供参考，有任何不适，请及时咨询医生。</p>\n</body>\n</html>\n";
}

// The day card of a pregnancy's `dayCount`th day: the sample card's form
// with its week's texts, figures, tasks and keys (the days left kept).
void fillPregnancyCard(DevServer& server, Json& article, int64_t dayCount)
{
    const int week = pregnancyWeek(dayCount);
    const PregnancyStage& stage = pregnancyStage(week);
    const auto [length, weight] = kPregnancyFigures[week];
    article["articleId"] = "a-pregnancy-" + std::to_string(week) + "w";
    article["url"] = server.url(weekPath(week));
    article["title"] = stage.title;
    article["content"] = weekText(week);
    article["summaryTxt"] = article["content"];
    if (article["articlePropertys"].is_array())
        for (Json& property : article["articlePropertys"]) {
            if (!property.is_object())
                continue;
            const std::string note = property.value("note", "");
            if (note == "宝宝身长")
                property["title"] = length;
            else if (note == "宝宝体重")
                property["title"] = weight;
            else if (note == "距离预产期")
                property["title"] = std::to_string(std::max<int64_t>(0, KnowledgeDays::kDueDay - dayCount)) + "天";
        }
    const Json made = article["articleTasks"].is_array() && !article["articleTasks"].empty()
        ? article["articleTasks"][0].value("createTime", Json(0))
        : Json(0);
    putTasksAndKeys(article, stage.tasks, stage.keys, 800 + stage.fromWeek * 10, made);
}

// What a preparing day's card says, by the day code the app sends
// ("dayType" 1): the period's days (100 and on, from its first day), the
// days after it (200 and on), the ovulation window (301 to 305, the
// ovulation day 305 among them) and the days before the next period (401
// to 408, the last day 408). The code tells no more of the day (the
// cycle's lengths stay on the phone: 301 to 304 come before and after the
// ovulation day alike), so each card names what its code says.
struct PreparingPhase {
    const char* name; // the end of the card's own article id
    const char* title;
    const char* text;
    const char* chance; // 受孕几率
    const char* tasks[3];
    std::pair<int, const char*> keys[2];
};

constexpr PreparingPhase kPreparingPhases[] = {
    { "period", "月经期：注意保暖，好好休息", "经期注意保暖，别吃生冷的东西，叶酸每天照常吃。", "低",
        { "记下月经来的日子", "每天吃一片叶酸", "爸爸给老婆煮碗红糖水" }, { { 4, "叶酸" }, { 5, "基础体温" } } },
    { "after", "安全期：调理身体，规律作息", "月经刚结束，受孕几率低，适当运动，规律作息，可以去做孕前检查。", "较低",
        { "预约孕前检查", "每天早上测基础体温", "爸爸也去做孕前检查" }, { { 6, "孕前检查" }, { 5, "基础体温" } } },
    { "window", "排卵期：把握受孕的好时机", "排卵期是一个周期里最容易怀上的几天，可以用排卵试纸监测，放松心情。", "高",
        { "用排卵试纸测一测", "记录基础体温", "爸爸早点睡，别熬夜" }, { { 3, "排卵期" }, { 5, "基础体温" } } },
    { "ovulation", "排卵日：把握好受孕的最佳时机", "今天是预计的排卵日，排卵日前后是最容易受孕的时候，保持好心情。", "最高",
        { "用排卵试纸测一测", "记录基础体温", "爸爸陪老婆放松心情" }, { { 3, "排卵期" }, { 5, "基础体温" } } },
    { "before", "经前期：留意身体的变化", "排卵期过了，受孕几率降低，月经推迟一周以上可以测一测是否怀上了。", "较低",
        { "留意月经是否推迟", "继续每天吃叶酸", "爸爸陪老婆散散步" }, { { 4, "叶酸" }, { 6, "孕前检查" } } },
};

// The phase of a preparing day's code and the line the card shows for it;
// none for a code outside the cycle (0, or none the app sends).
std::optional<std::pair<const PreparingPhase*, std::string>> preparingDay(int64_t code)
{
    if (code >= 100 && code < 200)
        return std::pair { &kPreparingPhases[0], "月经期第" + std::to_string(code - 100 + 1) + "天" };
    if (code >= 200 && code < 300)
        return std::pair { &kPreparingPhases[1], "月经结束后第" + std::to_string(code - 200 + 1) + "天" };
    if (code >= 301 && code <= 304)
        return std::pair { &kPreparingPhases[2], std::string("排卵期") };
    if (code == 305)
        return std::pair { &kPreparingPhases[3], std::string("排卵日") };
    if (code >= 401 && code <= 408)
        return std::pair { &kPreparingPhases[4], "离下次月经还有" + std::to_string(409 - code) + "天" };
    return std::nullopt;
}

std::string phasePath(const PreparingPhase& phase)
{
    return std::string("web/article/a-prepare-") + phase.name + ".html";
}

std::string phasePage(const PreparingPhase& phase)
{
    return std::string("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>") + phase.title
        + "</title>\n</head>\n<body>\n<h1>" + phase.title + "</h1>\n<p>受孕几率" + phase.chance + "。" + phase.text
        + "</p>\n<p>以上内容仅供参考，有任何不适，请及时咨询医生。</p>\n</body>\n</html>\n";
}

// The day card of a preparing day's phase: the sample card's form with the
// phase's texts, chance, tasks and keys (the daily folic acid kept).
void fillPreparingCard(DevServer& server, Json& article, const PreparingPhase& phase)
{
    const Json made = article["articlePropertys"].is_array() && !article["articlePropertys"].empty()
        ? article["articlePropertys"][0].value("createTime", Json(0))
        : Json(0);
    article["articleId"] = std::string("a-prepare-") + phase.name;
    article["url"] = server.url(phasePath(phase));
    article["title"] = phase.title;
    article["content"] = std::string("受孕几率") + phase.chance + "。" + phase.text;
    article["summaryTxt"] = article["content"];
    Json figures = Json::array();
    int n = 0;
    for (auto [note, title] : { std::pair { "受孕几率", phase.chance }, std::pair { "每日叶酸", "0.4mg" } }) {
        ++n;
        figures.push_back(Json { { "seqId", n }, { "propertyId", 100 + n - 1 }, { "articleUserId", 0 }, { "title", title },
            { "note", note }, { "sortBy", n }, { "createTime", made } });
    }
    article["articlePropertys"] = std::move(figures);
    const int index = int(&phase - kPreparingPhases);
    putTasksAndKeys(article, phase.tasks, phase.keys, 700 + index * 10, made);
}

// Whether a day text is of the stage asked: a pregnancy's names the
// week, a baby's the baby.
bool ofStage(const Json& article, int64_t dayType)
{
    const std::string desc = article.value("dayDesc", Json()).is_string() ? article["dayDesc"].get<std::string>() : "";
    const bool baby = desc.rfind("宝宝", 0) == 0;
    const bool pregnancy = desc.rfind("孕", 0) == 0;
    return dayType == KnowledgeDays::kBabyDays ? baby : dayType == KnowledgeDays::kPregnancyDays ? pregnancy : !baby && !pregnancy;
}

} // namespace

std::optional<KnowledgeDays::Day> KnowledgeDays::dayOf(const std::string& text)
{
    Day d;
    char dash1 = 0, dash2 = 0;
    if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d", &d.year, &dash1, &d.month, &dash2, &d.day) != 5 || dash1 != '-'
        || dash2 != '-' || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month))
        return std::nullopt;
    return d;
}

KnowledgeDays::Day KnowledgeDays::addDays(Day birthday, int64_t days)
{
    return civilFromDayNumber(civilDayNumber(birthday) + days);
}

std::optional<std::string> KnowledgeDays::babyAge(Day birthday, Day day)
{
    const int64_t between = civilDayNumber(day) - civilDayNumber(birthday);
    if (between < 0)
        return std::nullopt;
    Day at = birthday;
    const int years = wholeSteps(at, day, 12);
    const int months = wholeSteps(at, day, 1);
    const int days = int(civilDayNumber(day) - civilDayNumber(at));
    if (years > 0 || months > 0)
        return ageText(years, months, days);
    if (between == 0)
        return std::string("宝宝出生了");
    return "宝宝" + std::to_string(between + 1) + "天";
}

std::string KnowledgeDays::pregnancyDay(int64_t day)
{
    const int64_t weeks = day / 7, days = day % 7;
    std::string text = "孕";
    if (weeks != 0)
        text += std::to_string(weeks) + "周";
    if (days != 0)
        text += (weeks != 0 ? "+" : "") + std::to_string(days) + "天";
    return text;
}

std::optional<Json> KnowledgeDays::cardArticle(DevServer& server, const std::string& articleId)
{
    // The whole number between `prefix` and `unit` that ends the id.
    auto numberIn = [&articleId](std::string_view prefix, char unit) -> std::optional<int> {
        const std::string_view id = articleId;
        if (id.size() <= prefix.size() + 1 || id.substr(0, prefix.size()) != prefix || id.back() != unit)
            return std::nullopt;
        const std::string_view digits = id.substr(prefix.size(), id.size() - prefix.size() - 1);
        if (digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return std::stoi(std::string(digits));
    };
    auto generic = [&server](int dayType) -> std::optional<Json> {
        Json envelope = ServiceReplies::sampleEnvelope(server, "article/today/detail_2.json",
            Json { { "dayType", std::to_string(dayType) } });
        if (!envelope.contains("result") || !envelope["result"].is_object())
            return std::nullopt;
        return envelope["result"];
    };
    if (auto months = numberIn("a-baby-", 'm')) {
        // Each month names a card, up to the last.
        if (*months > kLastCardMonth)
            return std::nullopt;
        auto article = generic(kBabyDays);
        if (article)
            fillBabyCard(server, *article, *months);
        return article;
    }
    for (const PreparingPhase& phase : kPreparingPhases)
        if (articleId == std::string("a-prepare-") + phase.name) {
            auto article = generic(kPreparingDays);
            if (article)
                fillPreparingCard(server, *article, phase);
            return article;
        }
    if (auto week = numberIn("a-pregnancy-", 'w')) {
        if (*week >= int(std::size(kPregnancyFigures)))
            return std::nullopt;
        auto article = generic(kPregnancyDays);
        // The week's first day, as the day article counts it.
        if (article)
            fillPregnancyCard(server, *article, std::max(0, *week * 7 - 1));
        return article;
    }
    return std::nullopt;
}

void KnowledgeDays::install(DevServer& server, std::shared_ptr<AccountState> accounts)
{
    server.route("GET", kDayPath, [&server, accounts](const RecordedRequest& r) {
        Json envelope = ServiceReplies::sampleEnvelope(server, r);
        const int64_t dayType = ServiceReplies::integerParam(r, "dayType");
        const int64_t dayCount = ServiceReplies::integerParam(r, "dayCount");
        if ((dayType != kPreparingDays && dayType != kPregnancyDays && dayType != kBabyDays) || dayCount < 0 || !envelope.contains("result")
            || !envelope["result"].is_object())
            return ServiceReplies::jsonReply(envelope);
        // Only the stage's one text stands in for the day; a day's own text
        // stays (one written for a day of another stage is not the day's).
        Json generic = ServiceReplies::sampleEnvelope(server, "article/today/detail_2.json",
            Json { { "dayType", std::to_string(dayType) } });
        if (!generic.contains("result") || !generic["result"].is_object())
            return ServiceReplies::jsonReply(envelope);
        if (!ofStage(envelope["result"], dayType))
            envelope = generic;
        Json& article = envelope["result"];
        if (article.value("dayDesc", Json()) != generic["result"].value("dayDesc", Json()))
            return ServiceReplies::jsonReply(envelope);
        if (dayType == kPreparingDays) {
            // A preparing day's card is of its phase; a day outside the
            // cycle reads as preparing, the sample's card as it is.
            if (auto day = preparingDay(dayCount)) {
                article["dayDesc"] = day->second;
                fillPreparingCard(server, article, *day->first);
            } else {
                article["dayDesc"] = "备孕中";
            }
        } else if (dayType == kPregnancyDays) {
            // A pregnancy's days count from 0 on the last period's first day,
            // the due date being day 280; the line names the day as the
            // app's "您已怀孕…了" does, counted from 1.
            const int64_t day = dayCount + 1;
            article["dayDesc"] = pregnancyDay(day);
            fillPregnancyCard(server, article, dayCount);
        } else if (dayCount >= 1) {
            // The first day of a baby's days is her birthday; the card is
            // of her age on the day asked.
            auto birthday = birthdayOf(server, accounts.get(), ServiceReplies::caller(r));
            if (!birthday)
                birthday = birthdayOfTheApp(r, dayCount);
            if (auto age = babyAge(*birthday, addDays(*birthday, dayCount - 1)))
                article["dayDesc"] = *age;
            fillBabyCard(server, article, babyMonths(dayCount, birthday));
        }
        return ServiceReplies::jsonReply(envelope);
    });
    // Each stage's card opens its own page, and each week's.
    for (const PreparingPhase& phase : kPreparingPhases)
        server.route("GET", "/" + phasePath(phase), Reply(200, "text/html; charset=utf-8", phasePage(phase)));
    for (int months = 0; months <= kLastCardMonth; ++months)
        server.route("GET", "/" + monthPath(months), Reply(200, "text/html; charset=utf-8", monthPage(months)));
    for (int week = 0; week < int(std::size(kPregnancyFigures)); ++week)
        server.route("GET", "/" + weekPath(week), Reply(200, "text/html; charset=utf-8", weekPage(week)));
}

} // namespace devservice
