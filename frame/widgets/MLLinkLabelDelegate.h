#pragma once
// MLLinkLabelDelegate: what a link label tells its delegate when neither
// the link nor the label has a callback of its own. Both are optional.
#include <memory>
#include <string>

class MLLink;
class MLLinkLabel;

class MLLinkLabelDelegate {
public:
    virtual ~MLLinkLabelDelegate() = default;
    virtual void didClickLink(const std::shared_ptr<MLLink>& link, const std::string& linkText, MLLinkLabel& label)
    {
        (void)link, (void)linkText, (void)label;
    }
    virtual void didLongPressLink(const std::shared_ptr<MLLink>& link, const std::string& linkText, MLLinkLabel& label)
    {
        (void)link, (void)linkText, (void)label;
    }
};
