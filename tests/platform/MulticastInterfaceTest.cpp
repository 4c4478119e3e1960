/*
 * Checks how MulticastInterface::fromSetting reads a setting: blank or whitespace-only text means
 * the system's choice, a local IPv4 address or a card name picks that card, and anything else is
 * invalid and carries an error text.
 */
#include "platform/MulticastInterface.h"

#include <gtest/gtest.h>

TEST(MulticastInterface, SettingNamesACardByAddressOrName)
{
    struct Case {
        const char* setting;
        bool valid;
        bool systemChoice;
    } cases[] = {
        {"", true, true},
        {"  ", true, true},
        {"127.0.0.1", true, false},
        {"lo", true, false},
        {"224.5.23.250", false, false}, // an address no local card has
        {"no-such-card0", false, false},
        {"::1", false, false}, // IPv6: multicast vision is IPv4
    };
    for (const Case& c : cases) {
        const MulticastInterface iface = MulticastInterface::fromSetting(QString::fromLatin1(c.setting));
        EXPECT_EQ(iface.isValid(), c.valid) << c.setting;
        EXPECT_EQ(iface.isSystemChoice(), c.systemChoice) << c.setting;
        if (!c.valid) {
            EXPECT_FALSE(iface.error().isEmpty()) << c.setting;
        }
        // Both the loopback address and the card name lo must resolve to the loopback address.
        if (c.valid && !c.systemChoice) {
            EXPECT_EQ(iface.address(), QHostAddress(QHostAddress::LocalHost)) << c.setting;
        }
    }
}
