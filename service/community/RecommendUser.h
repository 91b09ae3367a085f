#pragma once
// A user the home page proposes to a new user: the user and the user's
// talent mark, linked as a talents-list entry links them. Fetched in one
// request and handed to the caller; earlier rows stay.
//
// Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <functional>
#include <memory>
#include <vector>

class Account;
class Talent;

class RecommendUser final : public platform::store::ManagedObject {
    STORE_ENTITY(RecommendUser);
    STORE_TO_ONE(Account, user, setUser);
    STORE_TO_ONE(Talent, talent, setTalent);

public:
    using Ptr = std::shared_ptr<RecommendUser>;
    using UsersSuccess = std::function<void(const std::vector<Ptr>& users)>;

    static constexpr int kPageSize = 100;

    // Success gets the imported rows in reply order; an empty reply imports
    // nothing and hands over an empty list.
    static void retrieveRecommendUserForHomeWithSuccess(UsersSuccess success, ZAVOFailure failure);

    void didImport(const platform::Json& object) override;
};
