#pragma once
// Registers the music screens and the sound manager's actions by name.
class ZAVOScreenRegistry;

class ZAVOMediaRegistration {
public:
    static void registerAll(ZAVOScreenRegistry& registry);
};
