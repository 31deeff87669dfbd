\WordlarkEntry{acrcpu@{cpu}{CPU}{central processing unit}{}{acr}{n}{\WordlarkPage{p}{12}}|WordlarkNull}{0}
