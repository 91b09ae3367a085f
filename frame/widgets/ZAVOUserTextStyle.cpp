/*
 * Changes only the line break, link and detection settings of the label it is given, and leaves
 * its text, font and line count alone.
 */
#include "frame/widgets/ZAVOUserTextStyle.h"

#include "frame/widgets/MLLinkLabel.h"

#include <string>
#include <vector>

void ZAVOUserTextStyle::applyPlainLinks(MLLinkLabel& label)
{
    label.setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    label.setAllowLineBreakInsideLinks(false);
    label.setLinkTextAttributes(std::nullopt);
    label.setActiveLinkTextAttributes(std::nullopt);
    label.setDataDetectorTypes(MLDataDetectorType::URL);
    label.setAllowLinkArray(std::vector<std::string> { kNoHost });
}
