#pragma once
// Start-up's one call that lets every library register its screens, views
// and named actions in the screen registry. A new feature library adds its
// registration class here.
class AppRegistration {
public:
    static void registerAll();
};
