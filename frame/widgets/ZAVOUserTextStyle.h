#pragma once
// ZAVOUserTextStyle: the one look of user text shown as an excerpt (topic
// and question cards, feed rows, a reply's line, a tip, the profile's last
// question). Addresses in it are detected but stay plain text: no host is
// allowed, so no link is ever active; a line never breaks inside one; the
// tail is truncated. Fonts, colours and line counts stay each row's own.
class MLLinkLabel;

class ZAVOUserTextStyle {
public:
    // A host suffix no address can end with: the allow list that allows none.
    static constexpr const char* kNoHost = ".invalid";

    static void applyPlainLinks(MLLinkLabel& label);
};
