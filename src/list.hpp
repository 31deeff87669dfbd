// Append-only singly linked lists of labels and of database names.
#ifndef WORDLARK_LIST_HPP
#define WORDLARK_LIST_HPP

// data points to the element: a Label or a std::string, depending on the list.
struct ListNode {
    void* data;
    ListNode* next;
};

// Both null when the list is empty.
struct List {
    ListNode* first = nullptr;
    ListNode* last = nullptr;
};

// Appends element at the end and returns the new node. The list owns neither node nor
// element afterwards in any sense that frees them: both live until the program ends.
ListNode* list_append(List& list, void* element);

// The same with a node the caller has allocated, for elements that carry their own node.
ListNode* list_link(List& list, ListNode* node, void* element);

#endif
