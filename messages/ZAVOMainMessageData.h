#pragma once
// ZAVOMainMessageData: the six kinds of message (accepted answers, received
// answers, appreciations, received topic replies, private-mail
// conversations, system messages) as one shared table, made once. The
// messages tab takes each row's title and icon from it, the message centre
// its fetch (entity, sort key, filter, cache name) and the names of the
// answer actions. The row index of the messages tab is the index into it.
//
// Mapping: the table's row dictionaries become `Row` values; "Predicate"
// is a structured store predicate made when the table is built (none in
// rows 0 and 5: those lists show every stored record of their entity).
#include "platform/store/EntityDescription.h"
#include "platform/store/Predicate.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class ZAVOMainMessageData {
public:
    struct Row {
        std::string title;
        std::string cellImgName;
        std::string modelName;
        std::string cacheName;
        std::string sortKey;
        std::optional<platform::store::Predicate> predicate;
        // Action names to the operations a row's controls invoke (rows 0 and
        // 1 only; the key "avatarBlcok" is spelled so).
        std::map<std::string, std::string> method;
        const platform::store::EntityDescription& (*entity)() = nullptr;
    };

    static constexpr int64_t kRowCount = 6;

    static ZAVOMainMessageData& sharedInstance();

    // The row of a kind, none outside 0 to 5.
    const Row* dicAtIndex(int64_t index) const;
    const std::map<std::string, Row>& dataDic() const { return m_dataDic; }

private:
    ZAVOMainMessageData();

    std::map<std::string, Row> m_dataDic;
};
