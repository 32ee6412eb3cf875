#pragma once
// The buttons the auto-start chain presses for each configuration type 0..6, ending with
// Play (5000): the table the chain's own rules and the running frame must both follow.
#include <vector>

inline const std::vector<int> kAutoStartOrders[7] = {
    {20001, 20002, 5000},
    {20001, 20003, 20002, 20004, 20006, 20005, 5000},
    {20001, 20002, 20004, 20005, 5000},
    {20001, 20003, 20002, 20004, 20006, 20007, 20005, 5000},
    {20001, 20003, 20002, 20008, 20009, 20004, 20006, 20007, 20005, 5000},
    {20001, 20003, 20002, 20008, 20009, 20004, 20006, 20007, 20005, 5000},
    {20001, 20002, 20006, 20007, 5000},
};
