#pragma once

#include <QObject>
#include <functional>
#include <vector>

// Several Qt Test classes in one executable per folder: each file registers its class with
// PRETALIS_TEST and the shared main runs them all.
namespace TestRegistry {
using Factory = std::function<QObject*()>;
std::vector<Factory>& all();
int runAll(int argc, char** argv);

template <class T> struct Add {
    Add() {
        all().push_back([] { return new T; });
    }
};
} // namespace TestRegistry

#define PRETALIS_TEST(Class) static TestRegistry::Add<Class> pretalisTestAdd##Class;
