#include "list.hpp"

#include "message.hpp"

#include <cstdlib>

ListNode* list_append(List& list, void* element) {
    // malloc, not new: a failed allocation must reach this check, not the new-handler.
    auto* node = static_cast<ListNode*>(std::malloc(sizeof(ListNode)));
    FATAL_CHECK(node != nullptr, "new != 0");
    return list_link(list, node, element);
}

ListNode* list_link(List& list, ListNode* node, void* element) {
    node->data = element;
    node->next = nullptr;
    if (list.first == nullptr) {
        list.first = node;
    } else {
        list.last->next = node;
    }
    list.last = node;
    return node;
}
