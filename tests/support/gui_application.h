#pragma once
// Text needs fonts, and fonts a QGuiApplication: a test program that draws
// text includes this header once, and a QGuiApplication on the offscreen
// platform then lives for the whole run.

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>

namespace plexory::testing {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QCoreApplication::instance())
            m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[13] = "plexory_test";
    char *m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
};

inline ::testing::Environment *const guiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace plexory::testing
