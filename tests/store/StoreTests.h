#pragma once

#include <QObject>

#include <memory>

// The store's test classes; main.cpp runs them one after another.
std::unique_ptr<QObject> makeItemValueTests();
std::unique_ptr<QObject> makeDateTimeTextTests();
std::unique_ptr<QObject> makeIniFileTests();
std::unique_ptr<QObject> makeCrashSafetyTests();
std::unique_ptr<QObject> makeCodePageTests();
