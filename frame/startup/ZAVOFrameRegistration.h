#pragma once
// Registers the frame's screens, views and named actions in the screen
// registry. Start-up calls it once, before the first screen is made; each
// feature library has a registration class of the same shape. It also
// gives the platform's photo browser the app's bottom bar (MJPhotoToolbar).
class ZAVOScreenRegistry;

class ZAVOFrameRegistration {
public:
    static void registerAll(ZAVOScreenRegistry& registry);
};
