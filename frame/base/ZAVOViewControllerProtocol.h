#pragma once
// The optional hooks of the base screens and lists. A screen or list
// implements a hook by deriving from its interface, always virtually
// (`public virtual ZAVOViewControllerProtocol`), so that a class that gets a
// hook both from its base class and from a bundle below still has it once;
// the bases ask whether it is there with dynamic_cast, once the object is fully made (in
// viewDidLoad, or on a list's first use after construction), never in a
// constructor, where the object's own class is not known yet.
//
//   ZAVOViewControllerProtocol   refresh: ask the service for the first page
//   ZAVORetrieveMoreProtocol     retrieveMore: ask for the next page
//   ZAVOFetchedResultsProtocol   initfetchedResultsController: build the
//                                list's store query
//   ZAVORefreshObjProtocol       refreshObj: read a grid's objects again
//
// A list without refresh gets no pull-to-refresh, one without retrieveMore
// no load-more. Each base names the bundle of its hooks beside it
// (ZAVOBaseViewWithTableViewProtocol and the like) for classes that
// implement them all.

class ZAVOViewControllerProtocol {
public:
    virtual ~ZAVOViewControllerProtocol() = default;
    virtual void refresh() = 0;
};

class ZAVORetrieveMoreProtocol {
public:
    virtual ~ZAVORetrieveMoreProtocol() = default;
    virtual void retrieveMore() = 0;
};

class ZAVOFetchedResultsProtocol {
public:
    virtual ~ZAVOFetchedResultsProtocol() = default;
    virtual void initfetchedResultsController() = 0;
};

class ZAVORefreshObjProtocol {
public:
    virtual ~ZAVORefreshObjProtocol() = default;
    virtual void refreshObj() = 0;
};
